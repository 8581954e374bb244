/*
 * Builds the XML by hand in one string: writeXml writes the SerializableClass root at level 0,
 * writeBody writes one object's members, nested objects and collections at the level it is given,
 * and writeClass wraps each nested object or collection item in a Class element and recurses
 * through writeBody one level deeper.
 */
#include "Xml/Serializable.h"

namespace xmls {

namespace {

void indent(std::string& out, int level)
{
    // Level 2 gives eight spaces.
    out.append(static_cast<std::size_t>(level) * 4, ' ');
}

void writeBody(const Serializable& object, int level, std::string& out);

void writeClass(const Serializable& object, const std::string* name, int level, std::string& out)
{
    indent(out, level);
    out += "<Class ";
    // Collection items pass no name, so their Class elements carry only Type and Version; the
    // reader takes every Class child of a Collection regardless of name.
    if (name)
        out += "Name=\"" + *name + "\" ";
    out += "Type=\"" + object.type() + "\" Version=\"" + object.version() + "\">\n";
    writeBody(object, level + 1, out);
    indent(out, level);
    out += "</Class>\n";
}

// Members first, then nested objects, then collections, whatever the registration order
// between the three lists.
void writeBody(const Serializable& object, int level, std::string& out)
{
    for (const auto& [name, member] : object.members()) {
        indent(out, level);
        // A member with empty text becomes <Member Name="x"></Member>, which the reader turns back
        // into the empty text.
        out += "<Member Name=\"" + name + "\">" + escapeXmlText(member->text()) + "</Member>\n";
    }
    for (const auto& [name, nested] : object.classes())
        writeClass(*nested, &name, level, out);
    for (const CollectionBase* collection : object.collections()) {
        indent(out, level);
        out += "<Collection Name=\"" + collection->name() + "\">\n";
        for (std::size_t i = 0; i < collection->size(); ++i)
            writeClass(collection->item(i), nullptr, level + 1, out);
        indent(out, level);
        out += "</Collection>\n";
    }
}

} // namespace

std::string escapeXmlText(std::string_view text)
{
    std::string out;
    // The result is at least as long as the input, since each byte is either kept or grows into an
    // entity.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::string Serializable::writeXml() const
{
    std::string out = "<SerializableClass Type=\"" + type() + "\" Version=\"" + version() + "\">\n";
    writeBody(*this, 1, out);
    out += "</SerializableClass>\n";
    return out;
}

} // namespace xmls
