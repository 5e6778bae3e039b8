#include "Local.h"
#include "../base/PictureBound.h"
#include "../elements/ElementPanel.h"
