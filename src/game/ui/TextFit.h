// A label that keeps a long number on one line: when the text written into it at the first frame
// is longer than `maxCharacters`, its font shrinks in proportion (the level numbers in their
// circles: up to three digits at the designer's size, level 1000 and later smaller). Its first
// frame follows the interface manager's, which writes those texts.
#pragma once

#include "engine/core/Object.h"

class TextFit : public engine::Behaviour<TextFit> {
 public:
  static constexpr const char* kTypeName = "TextFit";
  static constexpr int kExecutionOrder = 201;

  int maxCharacters = 3;

  void Start() override { Fit(); }
  void Fit();
};
