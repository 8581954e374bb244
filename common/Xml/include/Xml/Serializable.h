#pragma once
// A persistent object: it registers its fields under names in its constructor, and the layer
// writes the registered tree as indented XML and reads such text back, matching by name.
//
//   class Look : public xmls::Serializable {
//   public:
//       Look() { registerMember("name", m_name, ""); registerClass("grade", m_grade); }
//   private:
//       xmls::xString m_name;
//       Grade m_grade; // another Serializable
//   };
//   std::string text = look.writeXml();
//   bool ok = xmls::Serializable::readXml(text, look);
//
// The lists only refer to storage the derived object owns; a Serializable frees nothing.

#include "Xml/Members.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xmls {

class Serializable;

// A named list of nested objects of one kind; reading creates one item per "Class" element.
class CollectionBase {
public:
    explicit CollectionBase(std::string name) : m_name(std::move(name)) {}
    virtual ~CollectionBase() = default;
    CollectionBase(const CollectionBase&) = delete;
    CollectionBase& operator=(const CollectionBase&) = delete;

    const std::string& name() const { return m_name; }
    virtual std::size_t size() const = 0;
    virtual Serializable& item(std::size_t index) const = 0;
    // Creates a new item, appends it and returns it.
    virtual Serializable& addNew() = 0;

private:
    std::string m_name;
};

// The collection owns its items.
template <class Item>
class Collection final : public CollectionBase {
public:
    using CollectionBase::CollectionBase;
    std::size_t size() const override { return m_items.size(); }
    Item& item(std::size_t index) const override { return *m_items.at(index); }
    Item& addNew() override { return *m_items.emplace_back(std::make_unique<Item>()); }

private:
    std::vector<std::unique_ptr<Item>> m_items;
};

class Serializable {
public:
    Serializable() = default;
    virtual ~Serializable() = default;
    Serializable(const Serializable&) = delete;
    Serializable& operator=(const Serializable&) = delete;

    const std::string& type() const { return m_type; }
    const std::string& version() const { return m_version; }

    // Appends (name, member) and sets the member's text to `initialText`.
    void registerMember(std::string name, MemberBase& member, std::string initialText);
    void registerClass(std::string name, Serializable& object);
    void registerCollection(CollectionBase& collection);

    // The whole object as XML text: one line per element boundary, four spaces per level, every
    // line ending in "\n", no declaration.
    std::string writeXml() const;

    // Parses `text` and fills the registered fields of `object`. False, with the object
    // unchanged, when the text does not parse or has no "SerializableClass" element.
    static bool readXml(std::string_view text, Serializable& object);

    struct NamedMember {
        std::string name;
        MemberBase* member;
    };
    struct NamedClass {
        std::string name;
        Serializable* object;
    };
    const std::vector<NamedMember>& members() const { return m_members; }
    const std::vector<NamedClass>& classes() const { return m_classes; }
    const std::vector<CollectionBase*>& collections() const { return m_collections; }

protected:
    void setType(std::string type) { m_type = std::move(type); }
    void setVersion(std::string version) { m_version = std::move(version); }

private:
    friend class XmlReader;

    std::string m_type = "Serializable";
    std::string m_version = "1";
    std::vector<NamedMember> m_members;
    std::vector<NamedClass> m_classes;
    std::vector<CollectionBase*> m_collections;
};

// Member texts as the writer escapes them: & < > " ' become entities, every other byte
// (bytes above 127 included) is copied.
std::string escapeXmlText(std::string_view text);

} // namespace xmls
