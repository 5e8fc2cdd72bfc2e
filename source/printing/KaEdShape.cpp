#include "KaEdShape.h"
