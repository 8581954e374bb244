/*
 * Turns parameter records and plain arguments into host descriptors at describe time.
 * defineFromTable picks the animation flag and dispatches on the record's kind to a definer that
 * sets the default, range and options. It then labels and places the result through labelAndPlace,
 * while the standalone definers for booleans, buttons and groups do their own labelling. Labels,
 * hints and option labels pass through hostText, and animation through hostAnimates, so FilmLight
 * hosts get ASCII text and no animation.
 */
#include "Framework/ParamDefiners.h"

#include "Factory/HostFlags.h"
#include "Framework/HostText.h"

namespace Vexa {

namespace {

// Parent and page are each optional and a null one is skipped, so a parameter can sit under a
// group, on a page, in both or in neither.
void labelAndPlace(OFX::ParamDescriptor& param, const ParamPlace& place, const std::string& label,
                   const std::string& hint)
{
    param.setLabel(hostText(label));
    param.setHint(hostText(hint));
    if (place.parent)
        param.setParent(*place.parent);
    if (place.page)
        place.page->addChild(param);
}

// Only numeric kinds animate unless the placement options say otherwise.
bool animatesByDefault(ParamKind type)
{
    return type == ParamKind::Double || type == ParamKind::Integer;
}

OFX::ParamDescriptor& defineDouble(OFX::ImageEffectDescriptor& d, const ParamDefinition& def,
                                   const PlacementOptions& o, bool animates)
{
    OFX::DoubleParamDescriptor& p = *d.defineDoubleParam(def.name);
    p.setScriptName(def.name);
    // std::get throws std::bad_variant_access if the record's default is not a double, for example
    // an integer literal 1 written instead of 1.0.
    p.setDefault(std::get<double>(def.defaultValue));
    p.setIncrement(o.increment);
    p.setRange(def.min, def.max);
    // Unset display limits fall back to the hard range, so min 0, max 1 and no options give a
    // display range of 0 to 1.
    p.setDisplayRange(o.displayMin.value_or(def.min), o.displayMax.value_or(def.max));
    p.setDoubleType(OFX::DoubleTypeEnum::eDoubleTypePlain);
    p.setEnabled(o.enabled);
    p.setAnimates(animates);
    return p;
}

OFX::ParamDescriptor& defineInteger(OFX::ImageEffectDescriptor& d, const ParamDefinition& def,
                                    const PlacementOptions& o, bool animates)
{
    OFX::IntParamDescriptor& p = *d.defineIntParam(def.name);
    p.setScriptName(def.name);
    p.setDefault(std::get<std::int32_t>(def.defaultValue));
    // The double limits are truncated toward zero, so a display minimum of 0.9 becomes 0.
    p.setRange(static_cast<int>(def.min), static_cast<int>(def.max));
    p.setDisplayRange(static_cast<int>(o.displayMin.value_or(def.min)), static_cast<int>(o.displayMax.value_or(def.max)));
    p.setEnabled(o.enabled);
    p.setAnimates(animates);
    return p;
}

OFX::ParamDescriptor& defineString(OFX::ImageEffectDescriptor& d, const ParamDefinition& def,
                                   const PlacementOptions& o, bool animates)
{
    OFX::StringParamDescriptor& p = *d.defineStringParam(def.name);
    p.setScriptName(def.name);
    p.setDefault(std::get<std::string>(def.defaultValue));
    p.setAnimates(animates);
    p.setIsSecret(o.secret);
    p.setEnabled(o.enabled);
    p.setStringType(OFX::StringTypeEnum::eStringTypeSingleLine);
    return p;
}

OFX::ParamDescriptor& defineChoice(OFX::ImageEffectDescriptor& d, const ParamDefinition& def,
                                   const PlacementOptions& o, bool animates)
{
    OFX::ChoiceParamDescriptor& p = *d.defineChoiceParam(def.name);
    p.setAnimates(animates);
    p.setIsSecret(false);
    p.setEnabled(o.enabled);
    p.setEvaluateOnChange(true);
    // Options are appended in table order, so the integer default and stored values are indices
    // into def.options.
    for (const std::string& option : def.options)
        p.appendOption(hostText(option));
    p.setDefault(std::get<std::int32_t>(def.defaultValue));
    return p;
}

OFX::ParamDescriptor& defineStringChoice(OFX::ImageEffectDescriptor& d, const ParamDefinition& def,
                                         const PlacementOptions& o, bool animates)
{
    OFX::StrChoiceParamDescriptor& p = *d.defineStrChoiceParam(def.name);
    p.setAnimates(animates);
    p.setIsSecret(false);
    p.setEnabled(o.enabled);
    p.setEvaluateOnChange(true);
    // Each option pairs a stored key with a shown label. Only the label passes through hostText,
    // and the default names a key.
    for (const auto& [key, label] : def.stringOptions)
        p.appendOption(key, hostText(label));
    p.setDefault(std::get<std::string>(def.defaultValue));
    return p;
}

} // namespace

OFX::ParamDescriptor& defineFromTable(OFX::ImageEffectDescriptor& descriptor, const ParamPlace& place,
                                      const ParamDefinition& definition, const PlacementOptions& options)
{
    // An explicit options.animates wins over the kind's default, and the host check can still turn
    // either one off.
    const bool animates = hostAnimates(options.animates.value_or(animatesByDefault(definition.type)));
    OFX::ParamDescriptor* param = nullptr;
    switch (definition.type) {
    case ParamKind::Double:
        param = &defineDouble(descriptor, definition, options, animates);
        break;
    case ParamKind::Integer:
        param = &defineInteger(descriptor, definition, options, animates);
        break;
    case ParamKind::Boolean:
        // An empty place is passed here so the boolean is placed once, by the shared labelAndPlace
        // after the switch. The label and hint set inside are set again there.
        param = &defineBooleanParam(descriptor, {}, definition.name, definition.label, definition.hint,
                                    std::get<bool>(definition.defaultValue), animates, options.enabled);
        break;
    case ParamKind::String:
        param = &defineString(descriptor, definition, options, animates);
        break;
    case ParamKind::Choice:
        param = &defineChoice(descriptor, definition, options, animates);
        break;
    case ParamKind::StringChoice:
        param = &defineStringChoice(descriptor, definition, options, animates);
        break;
    }
    labelAndPlace(*param, place, definition.label, definition.hint);
    return *param;
}

OFX::BooleanParamDescriptor& defineBooleanParam(OFX::ImageEffectDescriptor& descriptor, const ParamPlace& place,
                                                const std::string& name, const std::string& label,
                                                const std::string& hint, bool defaultValue, bool animates,
                                                bool enabled)
{
    OFX::BooleanParamDescriptor& p = *descriptor.defineBooleanParam(name);
    p.setScriptName(name);
    p.setDefault(defaultValue);
    p.setAnimates(hostAnimates(animates));
    p.setEnabled(enabled);
    labelAndPlace(p, place, label, hint);
    return p;
}

OFX::PushButtonParamDescriptor& definePushButtonParam(OFX::ImageEffectDescriptor& descriptor,
                                                      const ParamPlace& place, const std::string& name,
                                                      const std::string& label, const std::string& hint,
                                                      bool mainThreadAction)
{
    OFX::PushButtonParamDescriptor& p = *descriptor.definePushButtonParam(name);
    // The main-thread property is only set on FilmLight hosts; other hosts get a plain button.
    if (hostIsFilmLight())
        p.getPropertySet().propTrySetInt(kFilmLightParamPropMainThreadAction, mainThreadAction ? 1 : 0);
    labelAndPlace(p, place, label, hint);
    return p;
}

// Groups take no hint or script name, so they are labelled and placed here rather than through
// labelAndPlace.
OFX::GroupParamDescriptor& defineGroupParam(OFX::ImageEffectDescriptor& descriptor, const ParamPlace& place,
                                            const std::string& name, const std::string& label, bool open)
{
    OFX::GroupParamDescriptor& g = *descriptor.defineGroupParam(name);
    g.setLabel(hostText(label));
    g.setOpen(open);
    if (place.parent)
        g.setParent(*place.parent);
    if (place.page)
        place.page->addChild(g);
    return g;
}

} // namespace Vexa
