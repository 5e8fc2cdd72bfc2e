#include "KaEdElem.h"
