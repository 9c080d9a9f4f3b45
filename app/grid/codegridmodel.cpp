#include "codegridmodel.h"
