/*
 * Turns JSON level files under a root folder into prepared scenes, prefabs and assets, reading a
 * file once and sharing the result by its normalised path. A public load opens a Request, and the
 * entries it makes wait in pending_ until the outermost Request ends, which moves them to cache_
 * if no problem was added and drops them all otherwise. While a file is read, the fields that name
 * other files come back through the reference functions, which load those files recursively within
 * the same request. reading_ is the stack of files open at that moment and is what cycles are
 * found with. problems_ is set only during a request, so the loading functions below the public
 * ones need one to be running.
 */
#include "platform/data/asset_database.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/data/document_context.h"
#include "platform/data/json_document.h"
#include "platform/data/object_compiler.h"
#include "platform/data/unknown_field.h"
#include "platform/services/atomic_file.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// The index is the integer value of Kind, so this list must stay in the order of that enum.
const char* kindName(int kind) {
  static const char* names[] = {"scene", "prefab", "asset"};
  return names[kind];
}

// Gives null both for a missing key and for a value that is not an object, so callers can test for
// the two at once. The pointer leads into the document and is good only as long as the document
// lives.
const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  for (const auto& m : object.get_ref<const Json::object_t&>())
    if (m.first == key) return &m.second;
  return nullptr;
}

// A level file: a regular file of at most kLevelFileLimit bytes (a FIFO, a device or a file over
// the cap is refused at once, never read without bound).
constexpr std::size_t kLevelFileLimit = 16u << 20;

// Sets text on success and why on failure, leaving the other one alone. The call inside must stay
// qualified: a plain readFile would find this three-argument function first and hide the one in
// engine.
bool readFile(const fs::path& path, std::string& text, std::string& why) {
  FileContents contents = engine::readFile(path, kLevelFileLimit);
  if (contents.result) {
    text = std::move(contents.bytes);
    return true;
  }
  std::error_code ec;
  if (contents.missing()) why = "no such file";
  else if (fs::is_directory(path, ec)) why = "it is a folder";
  else {
    // "could not read "<path>": <why>" -> "<why>"
    const std::string& message = contents.result.message;
    const std::size_t at = message.find("\": ");
    // The marker is three characters long (quote, colon, space), hence the 3. A message without it
    // is passed on whole.
    why = at == std::string::npos ? message : message.substr(at + 3);
  }
  return false;
}

// True when `path` (relative, with '/' between folders) is already its own lexically normal form:
// names joined by single slashes, none of them "." or "..", no slash at the end.
bool isPlainPath(std::string_view path) {
  // Checks one name per round. For "a//b" the first round takes "a" and moves start to 2, where
  // the next slash is, so the second name is empty and the path is refused. An empty path and a
  // slash at the end fail by the same test.
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string_view name = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (name.empty() || name == "." || name == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// True when the document is an object with `key` as its only key; reports otherwise.
bool expectTopKey(const Json& root, const char* key, const char* shape, DocumentContext& ctx) {
  // Callers fetch the key with member() and use the result without a null check, which relies on
  // true being returned here only when the key is present.
  if (root.is_object() && root.size() == 1 && member(root, key)) return true;
  if (root.is_object())
    for (const auto& m : root.get_ref<const Json::object_t&>())
      if (m.first != key) {
        ChildScope at(ctx, m.first, m.second);
        ctx.errorAtKey("unknown key \"" + m.first + "\" (expected " + shape + ")");
        return false;
      }
  // Reached when the root is not an object or is an empty one; a foreign key has been reported
  // above, at its own place in the file.
  ctx.error(std::string("expected ") + shape);
  return false;
}

constexpr const char* kSceneShape = "{\"scene\": {\"name\": \"...\", \"objects\": [...]}}";
constexpr const char* kPrefabShape = "{\"prefab\": {\"name\": \"...\", ...}}";
constexpr const char* kAssetShape = "{\"asset\": {\"type\": \"...\", ...}}";

}  // namespace

// One top-level call: collects the problems, and moves the files read into the cache at the end
// when none was found.
class AssetDatabase::Request {
 public:
  // A Request made while another runs is not the outer one: it leaves problems_ alone and its
  // destructor does nothing, so the outer call alone decides whether the files are kept.
  Request(AssetDatabase& db, LoadProblems& problems) : db_(db), outer_(db.problems_ == nullptr) {
    if (!outer_) return;
    db_.problems_ = &problems;
    // The caller's list may already hold problems of earlier calls, so success is judged by
    // growth: with 3 entries at the start, 3 at the end is a success and 4 is a failure.
    start_ = problems.size();
  }
  // failed() reads through problems_, so it has to be asked before that pointer is reset. On
  // failure the files that read well are dropped along with the bad ones, and a later call reads
  // them again.
  ~Request() {
    if (!outer_) return;
    if (failed()) {
      // Nothing outside got these; emptying them frees templates that refer to each other.
      for (auto& [key, e] : db_.pending_)
        if (e.templ) e.templ->clearContents();
    } else {
      // merge would leave behind a key that cache_ already has, but the loaders look in both maps
      // before they make an entry, so none is lost to the clear below.
      db_.cache_.merge(db_.pending_);
    }
    db_.pending_.clear();
    db_.reading_.clear();
    db_.problems_ = nullptr;
  }
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  bool failed() const { return db_.problems_->size() != start_; }

 private:
  AssetDatabase& db_;
  bool outer_;
  std::size_t start_ = 0;
};

AssetDatabase::AssetDatabase(std::string root, TypeRegistry& registry) : root_(std::move(root)), registry_(registry) {}

// Templates that refer to each other hold each other's shared pointers, so their counts would not
// reach zero by dropping the cache. Only entries flagged by prefabReference are emptied; anyone
// still holding one of those is left with an empty template, while the others stay whole for their
// holders.
AssetDatabase::~AssetDatabase() {
  for (auto& [key, e] : cache_)
    if (e.referredToWhileRead && e.templ) e.templ->clearContents();
}

// Works on the text alone and does not look at the disk. The key is the normal form, so different
// spellings of a path share one cache entry. An empty disk path tells readDocument to look under
// root_.
bool AssetDatabase::resolvePath(std::string_view path, FileRef& out, std::string& why) const {
  if (path.empty()) {
    why = "the path is empty";
    return false;
  }
  if (path.front() == '/' || path.find('\\') != std::string_view::npos) {
    why = "write paths relative to the asset folder, with '/' between folders";
    return false;
  }
  // Most paths are written plainly and are their own normal form; only the others go through
  // the file system library (which costs more than the rest of a reference).
  if (isPlainPath(path)) {
    out.key = path;
    out.disk.clear();
    return true;
  }
  // "levels/../prefabs/a.json" becomes "prefabs/a.json". "../a.json" keeps its leading ".." and is
  // refused, and so is "levels/..", which shrinks to ".".
  fs::path p = fs::path(std::string(path)).lexically_normal();
  if (p.empty() || *p.begin() == ".." || p == ".") {
    why = "the path leaves the asset folder";
    return false;
  }
  out.key = p.generic_string();
  out.disk.clear();
  return true;
}

// A problem goes to the place that names the path when there is one, otherwise to the list under
// the path itself; with neither, the failure is silent.
std::optional<AssetDatabase::FileRef> AssetDatabase::resolveOrReport(const std::string& path, std::string_view what,
                                                                    DocumentContext* at, LoadProblems* problems, bool quotePath) {
  FileRef file;
  std::string why;
  if (resolvePath(path, file, why)) return file;
  std::string msg = "bad ";
  if (!what.empty()) msg.append(what).append(" ");
  msg += "path";
  if (quotePath) msg += " \"" + path + "\"";
  msg += ": " + why;
  if (at)
    at->error(msg);
  else if (problems)
    problems->add(path, {}, "", msg);
  return std::nullopt;
}

// Must be asked before the file is loaded, since a file still being read would be found in
// pending_ and handed out half done. With a, b and c open, a request for b gives the chain "b > c
// > b"; a is left out because it is not part of the loop.
bool AssetDatabase::reportCycle(const FileRef& file, const char* kind, const char* rule, DocumentContext& at) const {
  auto open = std::find(reading_.begin(), reading_.end(), file.key);
  if (open == reading_.end()) return false;
  std::string chain;
  for (auto it = open; it != reading_.end(); ++it) chain += *it + " > ";
  at.error(std::string(kind) + " cycle: " + chain + file.key + " (" + rule + ")");
  return true;
}

// The two ways to get null differ for the callers. With unreadable set, nothing was read and the
// loaders make no entry, so the next reference tries again and reports at its own place. With it
// clear, the text did not parse, and the loaders keep a failed entry so that it is parsed and
// reported once.
std::shared_ptr<const JsonDocument> AssetDatabase::readDocument(const FileRef& file, const char* what,
                                                                DocumentContext* at, bool& unreadable) {
  std::string text;
  std::string why;
  // Resource files and checked files bring their own disk path; for the rest the key is taken
  // relative to the root.
  unreadable = !readFile(file.disk.empty() ? fs::path(root_) / file.key : file.disk, text, why);
  if (unreadable) {
    std::string msg = std::string("cannot read ") + what + " file \"" + file.key + "\": " + why;
    if (at)
      at->error(msg);
    else
      problems_->add(file.key, {}, "", msg);
    return nullptr;
  }
  ++filesParsed_;
  return JsonDocument::parse(file.key, std::move(text), *problems_);
}

// pending_ holds what the running request has read so far, including files still open, which is
// how a reference back to an open file finds its entry.
AssetDatabase::Entry* AssetDatabase::find(const std::string& key) {
  if (auto it = pending_.find(key); it != pending_.end()) return &it->second;
  if (auto it = cache_.find(key); it != cache_.end()) return &it->second;
  return nullptr;
}

// Reads, for example: "a.json" is an asset file, not a prefab file.
void AssetDatabase::reportWrongKind(const Entry& e, const std::string& key, Kind wanted, DocumentContext* at) {
  std::string msg = "\"" + key + "\" is " + (e.kind == Kind::Asset ? "an " : "a ") + kindName(static_cast<int>(e.kind)) +
                    " file, not " + (wanted == Kind::Asset ? "an " : "a ") + kindName(static_cast<int>(wanted));
  if (at)
    at->error(msg);
  else
    problems_->add(key, {}, "", msg);
}

// Gives null when the problem belongs to the place that asked (unreadable, wrong kind) and an
// entry otherwise, which may be marked failed, so callers have to test both. A document passed in
// saves reading the file a second time.
AssetDatabase::Entry* AssetDatabase::loadTemplate(const FileRef& file, Kind kind, DocumentContext* at,
                                                  std::shared_ptr<const JsonDocument> doc) {
  if (Entry* e = find(file.key)) {
    // A failed entry is returned whatever its kind: its problems are already listed, and a
    // complaint about the kind would only add noise.
    if (e->kind == kind || e->failed) return e;
    reportWrongKind(*e, file.key, kind, at);
    return nullptr;
  }
  if (!doc) {
    bool unreadable = false;
    doc = readDocument(file, kindName(static_cast<int>(kind)), at, unreadable);
    if (unreadable) return nullptr;  // reported at every place that names it
  }
  // The entry and its empty template exist before the contents are read, so that a prefab can
  // refer to itself. This reference is held while nested loads add entries, so pending_ must be a
  // map whose references survive insertion.
  Entry& e = pending_[file.key];
  e.kind = kind;
  e.templ = std::make_shared<PreparedTemplate>(file.key);
  if (!doc) {
    e.failed = true;
    return &e;
  }
  const std::size_t before = problems_->size();
  reading_.push_back(file.key);
  readTemplate(*doc, kind, *e.templ);
  reading_.pop_back();
  // Problems of files loaded on the way count too, so a file is failed when one it pulled in was.
  // A reference to a file that had failed earlier adds no new problem here, but the request as a
  // whole has failed by then.
  e.failed = problems_->size() != before;
  return &e;
}

// Works in two passes: all objects are added first, then compileFields() handles their fields. The
// compiler is given no JSON value and works at the place where ctx stands, so the ChildScope
// objects must be alive around each addObject call.
void AssetDatabase::readTemplate(const JsonDocument& doc, Kind kind, PreparedTemplate& out) {
  DocumentContext ctx(doc, *problems_, this);
  const bool scene = kind == Kind::Scene;
  const char* top = scene ? "scene" : "prefab";
  if (!expectTopKey(doc.root(), top, scene ? kSceneShape : kPrefabShape, ctx)) return;
  const Json& body = *member(doc.root(), top);
  ObjectCompiler compiler(ctx, *this);
  std::string name;
  {
    ChildScope at(ctx, top, body);
    if (!scene) {
      // A prefab has a single root and takes its name from it, whereas a scene states its own. A
      // negative result means that there is no object to take a name from.
      int root = compiler.addObject(-1);
      if (root >= 0) name = compiler.objects()[root].name;
    } else if (!body.is_object()) {
      ctx.error(std::string("expected ") + kSceneShape);
      return;
    } else {
      bool named = false;
      for (const auto& [key, v] : body.get_ref<const Json::object_t&>()) {
        ChildScope item(ctx, key, v);
        if (key == "name") {
          named = true;
          if (v.is_string() && !v.get_ref<const std::string&>().empty())
            name = v.get<std::string>();
          else
            ctx.error("expected the scene's name: a string that is not empty");
        } else if (key == "theme") {
          // The look the window draws the scene in, a theme of project/palette.json (the game ignores it).
          if (!v.is_string() || v.get_ref<const std::string&>().empty()) ctx.error("expected the name of a theme of the palette");
        } else if (key == "objects") {
          if (!v.is_array()) {
            ctx.error("expected a list of objects");
            // Bad keys and values do not end the loop, so one run lists the problems of the whole
            // scene.
            continue;
          }
          for (std::size_t i = 0; i < v.size(); ++i) {
            ChildScope object(ctx, i, v[i]);
            compiler.addObject(-1);
          }
        } else {
          ctx.errorAtKey("unknown key \"" + key + "\" (a scene takes name, theme, objects)");
        }
      }
      if (!named) ctx.error("a scene needs a \"name\"");
    }
  }
  compiler.compileFields();
  // Contents are set even after problems; the caller then marks the entry failed and the template
  // is not handed out.
  out.setContents(std::move(name), std::move(compiler.objects()), compiler.exportedIds());
}

// Follows the steps of loadTemplate, except that the object itself is made in readAsset, once its
// type is known.
AssetDatabase::Entry* AssetDatabase::loadAsset(const FileRef& file, DocumentContext* at,
                                               std::shared_ptr<const JsonDocument> doc) {
  if (Entry* e = find(file.key)) {
    if (e->kind == Kind::Asset || e->failed) return e;
    reportWrongKind(*e, file.key, Kind::Asset, at);
    return nullptr;
  }
  if (!doc) {
    bool unreadable = false;
    doc = readDocument(file, "asset", at, unreadable);
    if (unreadable) return nullptr;
  }
  Entry& e = pending_[file.key];
  e.kind = Kind::Asset;
  if (!doc) {
    e.failed = true;
    return &e;
  }
  const std::size_t before = problems_->size();
  reading_.push_back(file.key);
  readAsset(*doc, e);
  reading_.pop_back();
  // The asset pointer stays null when readAsset stops before its type is found.
  e.failed = problems_->size() != before || !e.asset;
  return &e;
}

void AssetDatabase::readAsset(const JsonDocument& doc, Entry& entry) {
  DocumentContext ctx(doc, *problems_, this);
  if (!expectTopKey(doc.root(), "asset", kAssetShape, ctx)) return;
  const Json& body = *member(doc.root(), "asset");
  ChildScope at(ctx, "asset", body);
  // A body that is not an object also gives null here, so it is reported with the expected shape
  // and the loop over its keys further down can rely on an object.
  const Json* type = member(body, "type");
  if (!type) {
    ctx.error(std::string("expected ") + kAssetShape);
    return;
  }
  const AssetTypeInfo* info = nullptr;
  {
    ChildScope typeAt(ctx, "type", *type);
    if (!type->is_string()) {
      ctx.error("expected an asset type name");
      return;
    }
    // The type is looked up ahead of the other fields, wherever it stands in the object, because
    // it decides which class is created and which fields exist.
    info = registry_.findAsset(type->get_ref<const std::string&>());
    if (!info) {
      ctx.error("unknown asset type \"" + type->get<std::string>() + "\"");
      return;
    }
  }
  // Made before its fields are read, so that assets referring to each other find it.
  entry.asset = info->create();
  entry.asset->setPath(doc.file());
  // Counts from here, so problems listed before this asset's fields do not keep validate() from
  // running.
  const std::size_t before = ctx.problemCount();
  for (const auto& [key, v] : body.get_ref<const Json::object_t&>()) {
    if (key == "type") continue;
    ChildScope field(ctx, key, v);
    const FieldInfo* f = info->field(key);
    if (!f) {
      ctx.errorAtKey(unknownFieldMessage(key, *info));
      continue;
    }
    // A field that names another file can lead back into this database through ctx and load that
    // file before the read returns.
    f->read(static_cast<void*>(entry.asset.get()), v, ctx);
  }
  // Checks across fields only make sense once every field was readable.
  if (ctx.problemCount() == before) entry.asset->validate(ctx);
}

std::shared_ptr<const PreparedTemplate> AssetDatabase::requestTemplate(const std::string& path, Kind kind,
                                                                       LoadProblems& problems) {
  // Has to come first, since loading reports through problems_. Its destructor runs after the
  // return value is made, so the caller's pointer is already taken when the entry moves to cache_.
  Request request(*this, problems);
  const std::optional<FileRef> file = resolveOrReport(path, kindName(static_cast<int>(kind)), nullptr, &problems, false);
  if (!file) return nullptr;
  Entry* e = loadTemplate(*file, kind, nullptr);
  if (!e || e->failed || request.failed()) return nullptr;
  return e->templ;
}

std::shared_ptr<const PreparedTemplate> AssetDatabase::scene(const std::string& path, LoadProblems& problems) {
  return requestTemplate(path, Kind::Scene, problems);
}

std::shared_ptr<const PreparedTemplate> AssetDatabase::prefab(const std::string& path, LoadProblems& problems) {
  return requestTemplate(path, Kind::Prefab, problems);
}

std::shared_ptr<Asset> AssetDatabase::asset(const std::string& path, LoadProblems& problems) {
  Request request(*this, problems);
  const std::optional<FileRef> file = resolveOrReport(path, "asset", nullptr, &problems, false);
  if (!file) return nullptr;
  Entry* e = loadAsset(*file, nullptr);
  if (!e || e->failed || request.failed()) return nullptr;
  return e->asset;
}

// The document is not cached: a second call for the same path reads and parses the file again.
std::shared_ptr<const JsonDocument> AssetDatabase::document(const std::string& path, LoadProblems& problems, const char* what) {
  Request request(*this, problems);
  const std::optional<FileRef> file = resolveOrReport(path, "", nullptr, &problems, false);
  if (!file) return nullptr;
  bool unreadable = false;
  return readDocument(*file, what, nullptr, unreadable);
}

// Reads just the name and theme without building objects, and caches nothing. Path and read
// problems go to the place that asked when one is given; problems in the contents go to the scene
// file itself.
std::optional<AssetDatabase::SceneHeading> AssetDatabase::sceneHeading(const std::string& path, LoadProblems& problems, DocumentContext* at) {
  Request request(*this, problems);
  const std::optional<FileRef> file = resolveOrReport(path, "scene", at, &problems, true);
  if (!file) return std::nullopt;
  bool unreadable = false;
  std::shared_ptr<const JsonDocument> doc = readDocument(*file, "scene", at, unreadable);
  if (!doc) return std::nullopt;
  DocumentContext ctx(*doc, problems, this);
  if (!expectTopKey(doc->root(), "scene", kSceneShape, ctx)) return std::nullopt;
  const Json& body = *member(doc->root(), "scene");
  ChildScope inScene(ctx, "scene", body);
  const Json* name = member(body, "name");
  if (!name) {
    ctx.error("a scene needs a \"name\"");
    return std::nullopt;
  }
  ChildScope nameAt(ctx, "name", *name);
  if (!name->is_string() || name->get_ref<const std::string&>().empty()) {
    ctx.error("expected the scene's name: a string that is not empty");
    return std::nullopt;
  }
  const Json* theme = member(body, "theme");  // checked with the rest of the scene
  if (!theme || !theme->is_string()) return SceneHeading{name->get<std::string>(), "", {}};
  // The theme's position goes along so that a caller can point at it in the file; without a string
  // theme, both it and the text are left at their defaults.
  return SceneHeading{name->get<std::string>(), theme->get<std::string>(), doc->positionOf(*theme)};
}

// Unlike an instance, a reference may lead to a prefab still being read. The template is then
// empty and is filled when that outer read ends, so its contents must not be used before the load
// is over.
TemplateRef AssetDatabase::prefabReference(const std::string& path, DocumentContext& at) {
  const std::optional<FileRef> file = resolveOrReport(path, "prefab", &at, problems_, true);
  if (!file) return nullptr;
  Entry* e = loadTemplate(*file, Kind::Prefab, &at);
  if (!e || e->failed) return nullptr;
  // Still being read: a prefab that refers to itself, or to one that refers back to it.
  if (std::find(reading_.begin(), reading_.end(), file->key) != reading_.end()) e->referredToWhileRead = true;
  return e->templ;
}

std::shared_ptr<const PreparedTemplate> AssetDatabase::prefabInstance(const std::string& path, DocumentContext& at) {
  const std::optional<FileRef> file = resolveOrReport(path, "prefab", &at, problems_, true);
  // An instance needs the finished contents of its prefab, so an open file is refused before
  // loadTemplate could return its empty template.
  if (!file || reportCycle(*file, "prefab", "a prefab cannot contain an instance of itself", at)) return nullptr;
  Entry* e = loadTemplate(*file, Kind::Prefab, &at);
  if (!e || e->failed) return nullptr;
  return e->templ;
}

std::shared_ptr<Asset> AssetDatabase::assetReference(const std::string& path, std::string_view typeName,
                                                     DocumentContext& at) {
  (void)typeName;  // the field's reader checks the type of what it gets
  const std::optional<FileRef> file = resolveOrReport(path, "asset", &at, problems_, true);
  // reading_ holds templates as well as assets, so a loop that passes through a prefab is caught
  // too: asset a, prefab p, then a again gives "a > p > a".
  if (!file || reportCycle(*file, "asset", "an asset cannot refer back to itself", at)) return nullptr;
  Entry* e = loadAsset(*file, &at);
  if (!e || e->failed) return nullptr;
  return e->asset;
}

// All or nothing: the store is touched only after each file has loaded, so a failure leaves it as
// it was.
bool AssetDatabase::loadResources(ResourceStore& store, LoadProblems& problems) {
  Request request(*this, problems);
  const fs::path dir = fs::path(root_) / "resources";
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return true;  // a build without resources
  std::vector<std::string> files;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    // Anything but a folder is a file to read, so a FIFO or a broken link is reported, not skipped.
    if (std::error_code kind; !it->is_directory(kind) && it->path().extension() == ".json")
      files.push_back(it->path().lexically_relative(dir).generic_string());
  // An error stops the listing part way, and the names gathered so far are not used.
  if (ec) {
    problems.add("resources", {}, "", "cannot list the resource folder: " + ec.message());
    return false;
  }
  // Directory order is unspecified; sorting makes the load order and the order of the problems the
  // same on each run.
  std::sort(files.begin(), files.end());
  std::vector<std::pair<std::string, TemplateRef>> found;
  for (const std::string& rel : files) {
    // The key has the form a written path would have, so a reference to "resources/ui/menu.json"
    // shares this entry.
    FileRef file{"resources/" + rel, dir / rel};
    Entry* e = loadTemplate(file, Kind::Prefab, nullptr);
    // Cuts the five characters of ".json": "ui/menu.json" is stored as "ui/menu".
    if (e && !e->failed) found.emplace_back(rel.substr(0, rel.size() - 5), e->templ);
  }
  if (request.failed()) return false;
  for (auto& [name, t] : found) store.add(name, std::move(t));
  return true;
}

// The name becomes the cache key while the bytes come from diskPath. References to this file match
// it only if the name equals their path from the asset folder; otherwise the file is read again
// under a second key.
void AssetDatabase::checkFile(const fs::path& diskPath, const std::string& name, LoadProblems& problems) {
  Request request(*this, problems);
  FileRef file{name, diskPath};
  if (Entry* e = find(file.key); e) return;  // checked already and clean
  bool unreadable = false;
  std::shared_ptr<const JsonDocument> doc = readDocument(file, "level", nullptr, unreadable);
  if (!doc) return;
  const Json& root = doc->root();
  // The first key found picks the kind, and the loader then insists that it is the only one: a
  // file with both "scene" and "prefab" is read as a scene and "prefab" is reported as unknown.
  if (member(root, "scene")) {
    loadTemplate(file, Kind::Scene, nullptr, doc);
  } else if (member(root, "prefab")) {
    loadTemplate(file, Kind::Prefab, nullptr, doc);
  } else if (member(root, "asset")) {
    loadAsset(file, nullptr, doc);
  } else {
    DocumentContext ctx(*doc, problems, this);
    ctx.error(std::string("expected a scene ") + kSceneShape + ", a prefab " + kPrefabShape + " or an asset " + kAssetShape);
  }
}

}  // namespace engine
