/*
 * Registration only records pointers into the derived object's own fields, appended in call order,
 * which is the order the writer emits them within each list; registerMember also overwrites the
 * member's text.
 */
#include "Xml/Serializable.h"

namespace xmls {

void Serializable::registerMember(std::string name, MemberBase& member, std::string initialText)
{
    member.setText(std::move(initialText));
    m_members.push_back(NamedMember{std::move(name), &member});
}

void Serializable::registerClass(std::string name, Serializable& object)
{
    m_classes.push_back(NamedClass{std::move(name), &object});
}

void Serializable::registerCollection(CollectionBase& collection)
{
    m_collections.push_back(&collection);
}

} // namespace xmls
