// The binary's one plug-in.
#include "Factory/PluginFactory_Ondrelle_v15.h"

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids)
{
    ids.push_back(&Vexa::PluginFactory_Ondrelle_v15::instance());
}
