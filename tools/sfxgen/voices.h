// The German voice lines: who says what, and how each faction's voice is
// shaped (espeak-ng speaks, sox shapes).
#pragma once

#include <string>
#include <vector>

namespace sfxgen {

struct VoiceJob {
  std::string file;                  // "mensch_bewegen_1.wav"
  std::vector<std::string> speak;    // espeak-ng arguments after the program, before "-w"
  std::string text;
  std::vector<std::string> shape;    // sox effects
};

inline constexpr float kVoiceMaxSeconds = 2.6f;
// The fade from and to silence at both ends of a voice line.
inline constexpr float kVoiceFade = 0.005f;

// Every voice line of every faction.
std::vector<VoiceJob> voice_jobs();

}  // namespace sfxgen
