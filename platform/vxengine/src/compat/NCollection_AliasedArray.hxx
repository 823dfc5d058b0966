// Stand-in for an Open CASCADE 7.6 header that some distributions leave out of
// their development package although Poly_ArrayOfNodes.hxx includes it. The
// member layout matches the one the installed libraries were built with: a byte
// pointer, the stride, the size and the ownership flag.
#ifndef _NCollection_AliasedArray_HeaderFile
#define _NCollection_AliasedArray_HeaderFile

#include <Standard.hxx>
#include <Standard_DefineAlloc.hxx>
#include <Standard_OutOfMemory.hxx>
#include <Standard_OutOfRange.hxx>
#include <Standard_RangeError.hxx>
#include <Standard_TypeMismatch.hxx>

#include <cstring>
#include <utility>

// Stores elements of a type unknown to the class as raw bytes, a fixed stride apart, and gives
// typed access through template methods. An array either owns an aligned block or borrows memory
// from elsewhere, and myDeletable records which. Copy construction and Resize produce owned
// memory, while moves hand the ownership over. All typed access goes through value and
// changeValue, which turn an index into a byte address.
template <int MyAlignSize = 16>
class NCollection_AliasedArray {
 public:
  DEFINE_STANDARD_ALLOC

  NCollection_AliasedArray(Standard_Integer theStride)
      : myData(NULL), myStride(theStride), mySize(0), myDeletable(false) {
    // This form only fixes the stride. The array holds no memory until Resize or a move assignment
    // gives it some.
    if (theStride <= 0) throw Standard_RangeError("NCollection_AliasedArray, stride should be positive");
  }

  NCollection_AliasedArray(Standard_Integer theStride, Standard_Integer theLength)
      : myData(NULL), myStride(theStride), mySize(theLength), myDeletable(true) {
    if (theLength <= 0 || myStride <= 0) throw Standard_RangeError("NCollection_AliasedArray, stride and length should be positive");
    // SizeBytes reads myStride and mySize, which the initialiser list has already set.
    myData = (Standard_Byte*)Standard::AllocateAligned(SizeBytes(), MyAlignSize);
    if (myData == NULL) throw Standard_OutOfMemory("NCollection_AliasedArray, allocation failed");
  }

  // The copy owns its block even if the source only borrows one. An empty source gives an empty
  // array without an allocation.
  NCollection_AliasedArray(const NCollection_AliasedArray& theOther)
      : myData(NULL), myStride(theOther.myStride), mySize(theOther.mySize), myDeletable(false) {
    if (mySize != 0) {
      myDeletable = true;
      myData = (Standard_Byte*)Standard::AllocateAligned(SizeBytes(), MyAlignSize);
      if (myData == NULL) throw Standard_OutOfMemory("NCollection_AliasedArray, allocation failed");
      // Stride and size were taken from the source, so the size check in Assign passes.
      Assign(theOther);
    }
  }

  NCollection_AliasedArray(NCollection_AliasedArray&& theOther)
      : myData(theOther.myData), myStride(theOther.myStride), mySize(theOther.mySize),
        myDeletable(theOther.myDeletable) {
    // The source keeps its pointer and size but no longer owns the block, so it becomes a view
    // that is valid only while this array keeps the block.
    theOther.myDeletable = false;
  }

  // Borrows the caller's array that starts at theBegin, which has to outlive this object. The cast
  // drops const, so a write through ChangeValue lands in the caller's memory.
  template <typename Type_t>
  NCollection_AliasedArray(const Type_t& theBegin, Standard_Integer theLength)
      : myData((Standard_Byte*)&theBegin), myStride((int)sizeof(Type_t)), mySize(theLength), myDeletable(false) {
    if (theLength <= 0) throw Standard_RangeError("NCollection_AliasedArray, length should be positive");
  }

  Standard_Integer Stride() const { return myStride; }
  Standard_Integer Size() const { return mySize; }
  Standard_Integer Length() const { return mySize; }
  Standard_Boolean IsEmpty() const { return mySize == 0; }
  Standard_Integer Lower() const { return 0; }
  // An empty array gives -1, so a loop from Lower to Upper does not run.
  Standard_Integer Upper() const { return mySize - 1; }
  Standard_Boolean IsDeletable() const { return myDeletable; }
  Standard_Boolean IsAllocated() const { return myDeletable; }
  // Both factors are widened before the product. A stride of 48 with 50,000,000 elements is
  // 2,400,000,000 bytes, more than a 32-bit int can hold.
  Standard_Size SizeBytes() const { return size_t(myStride) * size_t(mySize); }

  // Copies bytes into the existing block and never reallocates, so stride and length have to match
  // beforehand. If this array borrows its memory, the copy overwrites the lender's data.
  NCollection_AliasedArray& Assign(const NCollection_AliasedArray& theOther) {
    if (&theOther != this) {
      if (myStride != theOther.myStride || theOther.SizeBytes() != SizeBytes())
        throw Standard_TypeMismatch("NCollection_AliasedArray::Assign(), arrays have different size");
      if (myData != NULL) memcpy(myData, theOther.myData, SizeBytes());
    }
    return *this;
  }

  NCollection_AliasedArray& Move(NCollection_AliasedArray& theOther) {
    if (&theOther != this) {
      // The old block is released before its pointer is overwritten; borrowed memory is left
      // alone.
      if (myDeletable) Standard::FreeAligned(myData);
      myStride = theOther.myStride;
      mySize = theOther.mySize;
      myDeletable = theOther.myDeletable;
      myData = theOther.myData;
      theOther.myDeletable = false;
    }
    return *this;
  }

  NCollection_AliasedArray& operator=(const NCollection_AliasedArray& theOther) { return Assign(theOther); }
  NCollection_AliasedArray& operator=(NCollection_AliasedArray&& theOther) { return Move(theOther); }

  // Afterwards the array owns its memory, even if it borrowed it before. Without theToCopyData the
  // new elements are uninitialised, and with it so are those beyond the old length.
  void Resize(Standard_Integer theLength, Standard_Boolean theToCopyData) {
    if (theLength <= 0) throw Standard_RangeError("NCollection_AliasedArray::Resize, length should be positive");
    // A borrowed array of the right length does not stop here, because it still has to get a block
    // of its own.
    if (mySize == theLength && myDeletable) return;
    const Standard_Integer anOldLen = mySize;
    const Standard_Byte* anOldData = myData;
    mySize = theLength;
    // With nothing to copy, the old block is freed before the new one is requested, so the two
    // never exist together.
    if (!theToCopyData && myDeletable) {
      Standard::FreeAligned(myData);
    }
    myData = (Standard_Byte*)Standard::AllocateAligned(SizeBytes(), MyAlignSize);
    if (myData == NULL) throw Standard_OutOfMemory("NCollection_AliasedArray, allocation failed");
    if (!theToCopyData) {
      myDeletable = true;
      return;
    }
    // Going from 10 elements to 4 at a stride of 12 copies 48 bytes; going from 4 to 10 copies 48
    // as well.
    const size_t aLenCopy = size_t(Min(anOldLen, theLength)) * size_t(myStride);
    memcpy(myData, anOldData, aLenCopy);
    if (myDeletable) Standard::FreeAligned((Standard_Address)anOldData);
    myDeletable = true;
  }

  ~NCollection_AliasedArray() {
    if (myDeletable) Standard::FreeAligned(myData);
  }

 public:
  // The address is the index times the stride: index 3 at a stride of 12 is byte 36. The range
  // check is a macro that can be compiled out, so callers should not rely on it to catch a bad
  // index.
  const Standard_Byte* value(Standard_Integer theIndex) const {
    Standard_OutOfRange_Raise_if(theIndex < 0 || theIndex >= mySize, "NCollection_AliasedArray::value(), out of range index");
    return myData + size_t(myStride) * size_t(theIndex);
  }
  Standard_Byte* changeValue(Standard_Integer theIndex) {
    Standard_OutOfRange_Raise_if(theIndex < 0 || theIndex >= mySize, "NCollection_AliasedArray::changeValue(), out of range index");
    return myData + size_t(myStride) * size_t(theIndex);
  }

  template <typename Type_t>
  void Init(const Type_t& theValue) {
    for (Standard_Integer anIter = 0; anIter < mySize; ++anIter) ChangeValue<Type_t>(anIter) = theValue;
  }
  // Type_t is not compared with the stride. A smaller type reads the leading bytes of the element,
  // and the caller has to name a type that matches what was stored.
  template <typename Type_t>
  const Type_t& Value(Standard_Integer theIndex) const {
    return *reinterpret_cast<const Type_t*>(value(theIndex));
  }
  template <typename Type_t>
  void Value(Standard_Integer theIndex, Type_t& theValue) const {
    theValue = *reinterpret_cast<const Type_t*>(value(theIndex));
  }
  template <typename Type_t>
  Type_t& ChangeValue(Standard_Integer theIndex) {
    return *reinterpret_cast<Type_t*>(changeValue(theIndex));
  }
  template <typename Type_t>
  const Type_t& First() const { return Value<Type_t>(0); }
  template <typename Type_t>
  Type_t& ChangeFirst() { return ChangeValue<Type_t>(0); }
  // On an empty array this asks for index -1, which is out of range, so test IsEmpty first.
  template <typename Type_t>
  const Type_t& Last() const { return Value<Type_t>(mySize - 1); }
  template <typename Type_t>
  Type_t& ChangeLast() { return ChangeValue<Type_t>(mySize - 1); }

 protected:
  Standard_Byte* myData;
  Standard_Integer myStride;
  Standard_Integer mySize;
  // True only for a block from AllocateAligned that this object has to free. Two arrays holding it
  // for the same block would free it twice, which is why each move clears it in the source.
  Standard_Boolean myDeletable;
};

#endif
