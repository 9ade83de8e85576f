#include "platform/core/Log.h"
int main() { ak::log::message("antarkota"); return 0; }
