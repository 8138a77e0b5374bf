#pragma once

#include <string_view>

namespace lumora {

// The five lines the output box starts with; everything printed later follows them.
constexpr std::string_view startupNotice() {
    return ">>>>>>"
           "Lumora：把图片变成文字，支持本机图片、网络图片、截图、整个文件夹和剪贴板里的图片地址\r"
           "\n"
           ">>>>>>使用百度AI开放平台的通用文字识别OCR服务：https://ai.baidu.com/tech/ocr/"
           "general\r\n"
           ">>>>>>软件仅支持API Key+Secret Key模式。不支持秘密访问密钥Secret Access Key模式\r\n"
           ">>>>>>图片的大小不超过4M，最短边至少15px，最长边最大4096px，支持jpg/jpeg/png/"
           "bmp格式\r\n"
           ">>>>>>qps限制为2，识别整个文件夹图片的时候尽量不要使用功能演示，会提示频繁\r\n";
}

}  // namespace lumora
