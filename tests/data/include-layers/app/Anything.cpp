#include "printing/BatchWindow.h"
#include "app/Shell.h"
