#pragma once
// The loading and saving machinery of a persisted record: a process-wide record of type T (which
// derives from PersistManager<T>), created on first use with its defaults and then loaded from
// "Persist Tolvera" in the data folder. T provides `static constexpr const char* TypeFullName`
// and `static const auto& PersistFields()` (see persist_field.h).
//
// The progress file is written as UTF-8 with a byte-order mark, replaced atomically. A file that
// cannot be used does not stop the game: the readable keys are kept, the file is moved aside as
// "Persist Tolvera.unreadable-<UTC time>" and one warning is logged.
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "game/record/persist_json.h"
#include "game/record/persist_load_asset_from.h"
#include "platform/services/atomic_file.h"
#include "platform/services/data_folder.h"
#include "platform/services/log.h"
#include "platform/services/unreadable_file.h"

template <class T>
class PersistManager {
 public:
  virtual ~PersistManager() = default;

  static T& Instance() { return GetInstance(); }

  // The record, created and loaded on first use. Throws std::runtime_error when a LoadAssetFrom
  // record cannot be obtained; the next call tries again.
  static T& GetInstance() {
    UpdateLocation();
    if (_instance) return *_instance;
    std::unique_ptr<T> record = Create();
    if (!record) {
      throw std::runtime_error(
          "An unknown error occured while creating the instance for ScriptableSingle of type " +
          std::string(T::TypeFullName) + "!");
    }
    _instance = std::move(record);
    _instance->OnInitialize();
    return *_instance;
  }

  // Loads the progress file over this record's fields, if there is a file.
  virtual void OnInitialize();

  // Replaces the file with this record. Returns false when it could not (the error is logged;
  // the record stays as it is in memory and the old file stays whole).
  bool Save();

  // Deletes the file; the record in memory is unchanged. False (logged) when deleting failed.
  bool Clear();

  // Forgets the record and any pending unreadable file, so the next access creates and loads a
  // new one (each test starts fresh through this).
  static void DropInstance() {
    _instance.reset();
    _persistFileLocation.clear();
    _unreadableFileInPlace = false;
    _unreadableProblem.clear();
  }

  static const std::string& PersistFileLocation() { return _persistFileLocation; }

  // Loads the resource asset of a LoadAssetFrom record by the type's short name; null if absent.
  inline static std::function<std::unique_ptr<T>(const std::string& shortName)> LoadAssetHook;

  inline static std::string persistFileName = "Persist Tolvera";
  // The largest progress file read (a full record is under 1 KB); a larger one is unreadable.
  static constexpr std::size_t kFileLimit = 64 * 1024;

 protected:
  PersistManager() = default;
  PersistManager(const PersistManager&) = default;
  PersistManager& operator=(const PersistManager&) = default;

  inline static std::string _persistFileLocation;
  inline static std::unique_ptr<T> _instance;

 private:
  static std::unique_ptr<T> Create() {
    if constexpr (std::is_base_of_v<LoadAssetFrom, T>) {
      if (!LoadAssetHook) return nullptr;
      const std::string fullName = T::TypeFullName;
      return LoadAssetHook(fullName.substr(fullName.rfind('.') + 1));
    } else {
      return std::make_unique<T>();
    }
  }

  // The data folder, the platform's separator, the file name: computed on every access (into the
  // string's existing buffer, so a hot Instance() does not allocate).
  static const std::string& UpdateLocation() {
    _persistFileLocation.assign(engine::DataFolder::get().native());
    _persistFileLocation += std::filesystem::path::preferred_separator;
    _persistFileLocation += persistFileName;
    return _persistFileLocation;
  }

  static const std::string& Location() {
    return _persistFileLocation.empty() ? UpdateLocation() : _persistFileLocation;
  }

  // The bad file could not be moved aside: it must not be replaced until it has been.
  inline static bool _unreadableFileInPlace = false;
  inline static std::string _unreadableProblem;
};

template <class T>
void PersistManager<T>::OnInitialize() {
  const engine::FileContents contents = engine::readFile(Location(), kFileLimit, engine::Links::Refuse);
  if (contents.missing()) return;
  PersistReadReport report;
  if (contents.result) {
    report = PersistFromJson(static_cast<T&>(*this), contents.bytes);
  } else {
    report.ok = false;
    report.usable = false;
    report.problem = contents.result.message;
  }
  if (report.ok) return;
  const std::string outcome = report.valuesRead > 0
                                  ? "went on with its " + std::to_string(report.valuesRead) +
                                        (report.valuesRead == 1 ? " readable value" : " readable values") +
                                        " and the defaults for the rest"
                                  : std::string("went on with the defaults");
  if (!engine::setAsideUnreadableFile(Location(), report.problem, outcome)) {
    _unreadableFileInPlace = true;
    _unreadableProblem = report.problem;
  }
}

template <class T>
bool PersistManager<T>::Save() {
  const std::string& location = Location();
  if (_unreadableFileInPlace) {
    if (!engine::setAsideUnreadableFile(location, _unreadableProblem, "went on with the save")) {
      engine::log::error("progress not saved: \"" + location + "\" holds an unreadable file that is kept as it is");
      return false;
    }
    _unreadableFileInPlace = false;
  }
  // Nothing outside its range is written: the next start would only have to mend it.
  if (const std::string outside = PersistKeepAllInRange(static_cast<T&>(*this)); !outside.empty())
    engine::log::warn("progress values outside their range were saved as the nearest valid ones: " + outside);
  const std::string text = "\xEF\xBB\xBF" + PersistToJson(static_cast<const T&>(*this));
  if (const engine::FileResult written = engine::writeFileAtomically(location, text); !written) {
    engine::log::error(written.message + "; the progress stays in memory");
    return false;
  }
  return true;
}

template <class T>
bool PersistManager<T>::Clear() {
  const std::string& location = Location();
  if (const engine::FileResult removed = engine::removeFile(location); !removed) {
    engine::log::error(removed.message);
    return false;
  }
  _unreadableFileInPlace = false;
  return true;
}
