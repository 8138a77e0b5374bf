#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_process.h"
#include "support/stand_in_service.h"

namespace lumora::test {

// Lumora's recognition code (with the recording window) pointed at a lumora-engine process
// instead of the stand-in service.
class EngineTest : public RecognitionTest {
  protected:
    EngineTest();

    // The host settings name the engine; the general endpoint follows them.
    void useEngine(const EngineProcess& engine);
    // Draws the lines into a PNG file in the run directory; returns its path.
    std::string renderedImage(std::string_view name, const std::vector<std::string>& lines,
                              int pixelSize = 28) const;
    // The output box's lines, without the separator lines.
    std::string outputText() const;
    // A form POST to a path of the engine; the answer as text.
    static std::string post(const EngineProcess& engine, std::string_view target,
                            const std::string& body);
    // A token from the engine for the key pair; empty when it refuses.
    static std::string tokenFrom(const EngineProcess& engine, std::string_view apiKey = "AK",
                                 std::string_view secretKey = "SK");
};

}  // namespace lumora::test
