/*
 * Gives TRegistry's virtual destructor its defaulted definition, so implementations can be deleted
 * through a TRegistry pointer.
 */
#include "platform/Registry.h"

TRegistry::~TRegistry() = default;
