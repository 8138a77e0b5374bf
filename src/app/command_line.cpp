/*
 * Scans the arguments in order and answers the first information option it finds on standard
 * output, before any Qt object exists. The caller ends with the returned code, or starts normally
 * when nothing is returned.
 */
#include "app/command_line.h"

#include <cstdio>
#include <string>

namespace lumora {

std::optional<int> answerInformationOptions(int argc, char* argv[], std::string_view program,
                                            std::string_view summary) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--version") {
            // %.*s prints the view by its length, because a string_view need not end in NUL.
            // LUMORA_VERSION must expand to a C string, since %s reads it.
            std::printf("%.*s %s\n", static_cast<int>(program.size()), program.data(),
                        LUMORA_VERSION);
            return 0;
        }
        if (option == "--help" || option == "-h") {
            std::printf(
                "Usage: %.*s [Qt options]\n%.*s\n\n"
                "  --help     show this text\n"
                "  --version  show the version\n"
                "  --local-engine[=PATH]  recognise with a local lumora-engine (started now,\n"
                "             stopped on exit) instead of the service hosts of the settings\n\n"
                "Settings: lumora_config.ini beside the program when its folder is writable,\n"
                "else in $XDG_CONFIG_HOME/lumora; results (文字识别结果) and captures (图片)\n"
                "beside the program, else in $XDG_DATA_HOME/lumora.\n",
                static_cast<int>(program.size()), program.data(), static_cast<int>(summary.size()),
                summary.data());
            return 0;
        }
    }
    // Any other argument, Qt's own included, is left for the caller.
    return std::nullopt;
}

}  // namespace lumora
