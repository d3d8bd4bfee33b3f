#pragma once
// The tool's boxes while it follows the service: every box passes to the prompter it wraps but
// an error box whose failure the service's going (or its replacement by another service) already
// explains, for which the news of that is on its way (the configuration manager says what
// happened, in panel 0 and the Messages window). A call made in the instant between a service's
// restart and that news reaching the tool thus never shows "Catastrophic failure".
//
// User-interface thread only; the wrapped prompter and the test must outlive it.

#include "configtool/model/prompter.h"

#include <functional>

namespace configtool {

class ServiceAwarePrompter final : public Prompter
{
public:
    // `explained`: whether a failure raised now is explained so (asked only for error boxes).
    ServiceAwarePrompter(Prompter &boxes, std::function<bool()> explained)
        : m_boxes(boxes), m_explained(std::move(explained))
    {}

    void error(const QString &text) override
    {
        if (m_explained && m_explained())
            return;
        m_boxes.error(text);
    }
    void warning(const QString &text) override { m_boxes.warning(text); }
    void information(const QString &text) override { m_boxes.information(text); }
    Answer askYesNoCancel(const QString &text) override { return m_boxes.askYesNoCancel(text); }
    bool askOkCancel(const QString &text) override { return m_boxes.askOkCancel(text); }

private:
    Prompter &m_boxes;
    std::function<bool()> m_explained;
};

} // namespace configtool
