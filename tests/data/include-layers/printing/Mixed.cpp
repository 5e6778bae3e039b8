#include "elements/QrElement.h"
#include "designer/LabelGeometry.h"
  #  include "app/MainWindow.h"
