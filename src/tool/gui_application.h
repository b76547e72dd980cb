#pragma once

#include <QGuiApplication>

#include <memory>

namespace hk240 {

// A GUI application for fonts, images and the PDF writer when none runs yet (offscreen without a
// display); nullptr when one exists already.
std::unique_ptr<QGuiApplication> EnsureGuiApplication();

} // namespace hk240
