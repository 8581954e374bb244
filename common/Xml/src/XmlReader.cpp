/*
 * Fills a registered object tree from XML: readXml parses with tinyxml2 and hands the root element
 * to XmlReader::readObject, which copies Type and Version, then matches Member, Class and
 * Collection children by their Name attribute and recurses into nested objects and collection
 * items. Elements whose name matches nothing registered are skipped, and a name registered twice
 * receives the same element in each registration.
 */
#include "Xml/Serializable.h"

#include <tinyxml2.h>

namespace xmls {

namespace {

std::string attributeOf(const tinyxml2::XMLElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? std::string(value) : std::string();
}

} // namespace

class XmlReader {
public:
    static void readObject(const tinyxml2::XMLElement& element, Serializable& object)
    {
        // A missing attribute gives the empty text, not the constructor's "Serializable" or "1".
        object.m_type = attributeOf(element, "Type");
        object.m_version = attributeOf(element, "Version");

        // The writer writes an empty member text as an element without text: such an element
        // sets the member to the empty text, so what was written reads back, and the members
        // after it are read as usual.
        for (const auto* member = element.FirstChildElement("Member"); member;
             member = member->NextSiblingElement("Member")) {
            const std::string name = attributeOf(*member, "Name");
            const char* text = member->GetText();
            for (const auto& registered : object.m_members)
                if (registered.name == name)
                    registered.member->setText(text ? text : "");
        }
        for (const auto* nested = element.FirstChildElement("Class"); nested;
             nested = nested->NextSiblingElement("Class")) {
            const std::string name = attributeOf(*nested, "Name");
            for (const auto& registered : object.m_classes)
                if (registered.name == name)
                    readObject(*nested, *registered.object);
        }
        for (const auto* list = element.FirstChildElement("Collection"); list;
             list = list->NextSiblingElement("Collection")) {
            const std::string name = attributeOf(*list, "Name");
            for (CollectionBase* collection : object.m_collections) {
                if (collection->name() != name)
                    continue;
                // addNew appends, so items already in the collection stay and the ones read follow
                // them.
                for (const auto* item = list->FirstChildElement("Class"); item;
                     item = item->NextSiblingElement("Class"))
                    readObject(*item, collection->addNew());
            }
        }
    }
};

bool Serializable::readXml(std::string_view text, Serializable& object)
{
    // Entities are decoded, undoing escapeXmlText, and white space is kept, so a member text such
    // as "  a  b" reads back unchanged.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return false;
    // Only a top-level element counts, and nothing in the object is touched before this check
    // passes.
    const tinyxml2::XMLElement* root = document.FirstChildElement("SerializableClass");
    if (!root)
        return false;
    XmlReader::readObject(*root, object);
    return true;
}

} // namespace xmls
