#pragma once
// The client layer's shared image list, held by a data module. Nothing in
// the system shows its pictures, so none are kept.
class TImageList {};

class TImageListForm {
 public:
  TImageList Main_ImageList;
};
