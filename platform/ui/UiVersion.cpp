#include "platform/ui/UiVersion.h"
