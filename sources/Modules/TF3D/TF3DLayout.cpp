// Where the module's parameters stand on the host's pages. FilmLight hosts show groups as
// headings, so there the enhance group sits on the first page and the pages carry titles of
// their own.

#include "Factory/HostFlags.h"
#include "Framework/CommonParams.h"
#include "Framework/HostText.h"
#include "Framework/ParamDefiners.h"
#include "TF3DModule.h"
#include "TF3DParams.h"

namespace Vexa {

using namespace tf3dParams;

namespace {

// Identifiers of the groups and pages this layout defines; only the FilmLight summits group below
// also serves as its own visible label, since it is passed as both name and label.
constexpr const char* kGlobalGroup = "tf3D_globalSettingsGroup";
constexpr const char* kSummitsPage = "VtxSummits_Page";
constexpr const char* kFilmLightSummitsGroup = "3. [3D] VERTEX TRANSFORMATIONS – SUMMITS";
constexpr const char* kSummitGroupPrefix = "tf3DParamsGroup";
constexpr const char* kAdvancedPage = "advSettingsPage";
constexpr const char* kAdvancedGroup = "tf3DAdvancedGPD";
constexpr const char* kRolloffThresholdsGroup = "satROSettingsModule";
constexpr const char* kBleachThresholdsGroup = "bleachSettingsModule";
constexpr const char* kEnhanceGroup = "tf3DParamsGroup_enhance";

// Places each parameter by looking up its definition by name in the module's parameter table, so
// the type, range and default stay with that table while this class decides only where each
// parameter sits. Labels and hints go through hostText.
class Layout {
public:
    explicit Layout(OFX::ImageEffectDescriptor& descriptor) : m_descriptor(descriptor) {}

    void place(const ParamPlace& where, const std::string& name)
    {
        defineFromTable(m_descriptor, where, findDefinition(paramTable(), name));
    }

    // An empty hint leaves the group without one, which is how the sub-groups and the plain groups
    // pass "" to skip it.
    OFX::GroupParamDescriptor& group(const ParamPlace& where, const std::string& name, const std::string& label,
                                     const std::string& hint, bool open)
    {
        OFX::GroupParamDescriptor& g = defineGroupParam(m_descriptor, where, name, label, open);
        if (!hint.empty())
            g.setHint(hostText(hint));
        return g;
    }

    OFX::PageParamDescriptor& page(const std::string& name, const std::string& label)
    {
        OFX::PageParamDescriptor& p = *m_descriptor.definePageParam(name);
        p.setLabel(hostText(label));
        return p;
    }

    // Each summit's group is named from the prefix plus the summit's letter and uses its label as
    // both title and hint. Inside it the enable switch comes first, then the reset button, then
    // the summit's values in kSummitGroupValues order.
    void summitGroup(OFX::GroupParamDescriptor* parent, OFX::PageParamDescriptor& page, int summit)
    {
        const SummitNames& names = kSummits[summit];
        OFX::GroupParamDescriptor& g =
            group(ParamPlace{parent, &page}, kSummitGroupPrefix + std::string(names.letter), names.label, names.label, true);
        const ParamPlace inGroup{&g, &page};
        place(inGroup, summitParamName(summit, kEnabledSuffix));
        // The reset button is defined here directly rather than from the parameter table.
        definePushButtonParam(m_descriptor, inGroup, summitParamName(summit, kResetSuffix), "🔄 Reset",
                              "Sets all vertice transformation values back to default.", false);
        for (const char* suffix : kSummitGroupValues)
            place(inGroup, summitParamName(summit, suffix));
    }

    // Only the caller decides where this group lands: on the first page for FilmLight hosts,
    // inside the advanced group otherwise. The three sub-groups are defined in the order listed
    // and open.
    void enhanceGroup(const ParamPlace& where)
    {
        OFX::GroupParamDescriptor& enhance = group(where, kEnhanceGroup, "🔬 Selective Color Guidelines",
                                                   "Improves the rendering of specific areas of the color volume.", true);
        const ParamPlace inEnhance{&enhance, where.page};
        place(inEnhance, kEnhanceEnabled);
        struct SubGroup {
            const char* name;
            const char* label;
            std::vector<const char*> params;
        };
        const SubGroup subGroups[] = {
            {"enhanceGreensParamsGPD", "greens", {kGreensEnhancer, kGreensCenter}},
            {"enhanceSkinsParamsGPD", "skins", {kSkinDensity, kSkinHue, kSkinSat}},
            {"enhanceLipsParamsGPD", "lips", {kLipsDensity, kLipsHue, kLipsSat}},
        };
        for (const SubGroup& sub : subGroups) {
            OFX::GroupParamDescriptor& g = group(ParamPlace{&enhance, where.page}, sub.name, sub.label, "", true);
            for (const char* name : sub.params)
                place(ParamPlace{&g, where.page}, name);
        }
    }

private:
    OFX::ImageEffectDescriptor& m_descriptor;
};

} // namespace

// Steps run in page order: the common parameters, which give the module's group and first page,
// then the global group, the summits page and the advanced page. The enhance group comes either
// right after the global group or at the very end, depending on the host.
void TF3DModule::describe(OFX::ImageEffectDescriptor& descriptor, OFX::GroupParamDescriptor* parent,
                          OFX::GroupParamDescriptor* childPresetsGroup)
{
    const bool filmLight = hostIsFilmLight();
    Layout layout(descriptor);

    ModuleDescription description;
    description.key = kKey;
    description.groupLabel = filmLight ? "3. [3D] VERTEX TRANSFORMATIONS – GLOBAL & ENHANCE" : "3. [3D] VERTEX TRANSFORMATIONS";
    description.pageLabel = "3D: Global & Enhance";
    description.displayLabel = "[3D] vertex";
    const ModuleLayout module = describeCommonParams(descriptor, description, parent, childPresetsGroup, nullptr);

    OFX::GroupParamDescriptor& global = layout.group(ParamPlace{module.group, module.page}, kGlobalGroup, "Global", "", true);
    for (const char* name : kGlobalValues)
        layout.place(ParamPlace{&global, module.page}, name);
    if (filmLight)
        layout.enhanceGroup(ParamPlace{module.group, module.page});

    OFX::PageParamDescriptor& summitsPage = layout.page(kSummitsPage, "3D: Summits");
    // On other hosts the summit groups sit straight under the module group on the summits page.
    // FilmLight wraps them in one extra group whose heading carries the title.
    OFX::GroupParamDescriptor* summitsParent = module.group;
    if (filmLight)
        summitsParent = &layout.group(ParamPlace{module.group, &summitsPage}, kFilmLightSummitsGroup,
                                      kFilmLightSummitsGroup, "", true);
    // Summits are laid out in hue order, so the index i is a position in kSummitsInHueOrder, not a
    // summit number. The threshold loops further down walk summit numbers instead.
    for (std::size_t i = 0; i < kSummitsInHueOrder.size(); ++i) {
        // Two summits to a column: red and yellow, green and cyan, blue and magenta.
        if (i == 2 || i == 4) {
            summitsPage.addRowSkip();
            summitsPage.addColumnSkip();
        }
        layout.summitGroup(summitsParent, summitsPage, kSummitsInHueOrder[i]);
    }

    OFX::PageParamDescriptor& advancedPage = layout.page(kAdvancedPage, "3D: Advanced");
    OFX::GroupParamDescriptor& advanced =
        layout.group(ParamPlace{module.group, &advancedPage}, kAdvancedGroup,
                     filmLight ? "3. [3D] VERTEX TRANSFORMATIONS – ADVANCED SETTINGS" : "Advanced Settings",
                     "Advanced Vertice Transformations Settings", false);
    OFX::GroupParamDescriptor& rolloff = layout.group(ParamPlace{&advanced, &advancedPage}, kRolloffThresholdsGroup,
                                                      "Sat. Rolloff Thresholds", "Saturation Rolloff Thresholds", true);
    // One roll-off threshold per summit, in summit-number order.
    for (int summit = 0; summit < kSummitCount; ++summit)
        layout.place(ParamPlace{&rolloff, &advancedPage}, summitParamName(summit, kSatRolloffThresholdSuffix));
    // As on the summits page, a row skip and a column skip put the bleach thresholds beside the
    // roll-off ones rather than below them.
    advancedPage.addRowSkip();
    advancedPage.addColumnSkip();
    OFX::GroupParamDescriptor& bleach = layout.group(ParamPlace{&advanced, &advancedPage}, kBleachThresholdsGroup,
                                                     "Bleach Thresholds", "Bleach Thresholds", true);
    // For each summit the bright threshold is placed before the chroma threshold, so the two
    // alternate summit by summit.
    for (int summit = 0; summit < kSummitCount; ++summit) {
        layout.place(ParamPlace{&bleach, &advancedPage}, summitParamName(summit, kBleachBrightThresholdSuffix));
        layout.place(ParamPlace{&bleach, &advancedPage}, summitParamName(summit, kBleachChromaThresholdSuffix));
    }
    // Here the enhance group is defined last, under the advanced group on the advanced page.
    if (!filmLight)
        layout.enhanceGroup(ParamPlace{&advanced, &advancedPage});
}

} // namespace Vexa
