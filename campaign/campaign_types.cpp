/*
 * Converts the campaign's identifiers to names, lower-case keys and numbers, and back. The public
 * functions are thin, typed wrappers over the shared enum templates, while the JSON readers go
 * through FromStoredNumber, which turns an unknown value into an exception.
 */
#include "campaign/campaign_types.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "foundation/store/enum_text.h"

namespace corvane {
namespace {

// The lambda takes an unsigned char because std::tolower is undefined for the negative values a
// plain char may hold. "BanjoOne" becomes "banjoone".
std::string Lower(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Accepts JSON integers only, so "2" as a string, 2.0 and true are refused before any lookup. The
// second check refuses integers the enumeration lacks: a stored wanted of 99 raises "unknown
// wanted 99".
template <class E>
E FromStoredNumber(const nlohmann::json& j, const char* what) {
  if (!j.is_number_integer()) throw std::invalid_argument(std::string(what) + " is not a number");
  const auto value = EnumFromNumber<E>(j.get<long long>());
  if (!value) throw std::invalid_argument("unknown " + std::string(what) + " " + j.dump());
  return *value;
}

}  // namespace

std::string_view WantedTypeName(WantedType type) {
  return EnumText(type);
}
std::string_view ChapterTypeName(ChapterType type) {
  return EnumText(type);
}
std::string_view OnboardingStageName(OnboardingStage stage) {
  return EnumText(stage);
}
std::string WantedKey(WantedType type) {
  return Lower(EnumText(type));
}
std::string ChapterKey(ChapterType type) {
  return Lower(EnumText(type));
}
std::string OnboardingStageKey(OnboardingStage stage) {
  return Lower(EnumText(stage));
}

std::optional<WantedType> ParseWantedType(std::string_view name) {
  return EnumFromText<WantedType>(name);
}
std::optional<ChapterType> ParseChapterType(std::string_view name) {
  return EnumFromText<ChapterType>(name);
}
std::optional<WantedType> WantedTypeFromNumber(long long number) {
  return EnumFromNumber<WantedType>(number);
}
std::optional<ChapterType> ChapterTypeFromNumber(long long number) {
  return EnumFromNumber<ChapterType>(number);
}
std::optional<OnboardingStage> OnboardingStageFromNumber(long long number) {
  return EnumFromNumber<OnboardingStage>(number);
}

}  // namespace corvane

namespace nlohmann {
// The assignment happens only after the checks pass, so the target keeps its old value when the
// read throws. The text argument serves the error message alone.
void adl_serializer<corvane::WantedType>::from_json(const json& j, corvane::WantedType& value) {
  value = corvane::FromStoredNumber<corvane::WantedType>(j, "wanted");
}
void adl_serializer<corvane::ChapterType>::from_json(const json& j, corvane::ChapterType& value) {
  value = corvane::FromStoredNumber<corvane::ChapterType>(j, "chapter");
}
void adl_serializer<corvane::OnboardingStage>::from_json(const json& j,
                                                         corvane::OnboardingStage& value) {
  value = corvane::FromStoredNumber<corvane::OnboardingStage>(j, "onboarding stage");
}
}  // namespace nlohmann
