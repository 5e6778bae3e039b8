#include "elements/ElementPanel.h"
#include "printing/PrintPage.h"
