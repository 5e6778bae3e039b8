#include "base/FileOutput.h"
#include "designer/LabelOptions.h"
