/*
 * Declares the `web` subcommand and runs it. CLI11 fills port_ and noOpen_ through the bindings
 * made in declare, and run reads them afterwards. The address is printed and the browser opened
 * from the server's callback, because the real port is known only then.
 */
#include "tools/sorvel/web/web_command.h"

#include "tools/sorvel/command_line/option_values.h"
#include "tools/sorvel/web/open_browser.h"
#include "tools/sorvel/web/page_files.h"
#include "tools/sorvel/web/page_server.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

namespace sorvel::cli {
namespace {

constexpr WholeNumberRange kPorts{0, 65535};

class WebCommand final : public Command {
public:
    CLI::App& declare(CLI::App& app) override {
        CLI::App* web = app.add_subcommand("web", "hear and shape a setting in the browser");
        // The port is kept as text so that empty can mean "not given", apart from 0, which asks
        // for any free port.
        web->add_option("--port", port_,
                        "port on 127.0.0.1, " + kPorts.text() + " (8417; 0: any free one)")
            ->type_name("N");
        web->add_flag("--no-open", noOpen_, "print the address, open no browser");
        return *web;
    }

    int run(CLI::App&) override {
        const int port =
            port_.empty() ? kDefaultWebPort : int(parseUnsigned(port_, "--port", kPorts));
        const std::string folder = findPageFolder();
        // Reading comes before binding, so a missing page fails without taking a port.
        const PageFiles files = readPageFiles(folder);
        servePage(files, port, [&](int listening) {
            const std::string address = "http://127.0.0.1:" + std::to_string(listening) + "/";
            std::printf("Sorvel in the browser: %s\n(serving %s; Ctrl+C stops)\n", address.c_str(),
                        folder.c_str());
            // Output to a pipe is buffered and the server blocks after this, so without the flush
            // the address could stay unseen.
            std::fflush(stdout);
            if (!noOpen_ && !openInBrowser(address))
                std::fprintf(stderr, "sorvel: no browser could be opened; open %s yourself\n",
                             address.c_str());
        });
        return 0;
    }

private:
    std::string port_;
    bool noOpen_ = false;
};

} // namespace

std::unique_ptr<Command> makeWebCommand() {
    return std::make_unique<WebCommand>();
}

} // namespace sorvel::cli
