#include "app/LongLivedForms.h"
