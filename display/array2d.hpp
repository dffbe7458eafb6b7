#pragma once
// A two-dimensional array of `height` owned rows of `width` elements, all zero at construction.
// Captured pixel images travel in it as 0x00RRGGBB words with row 0 the bottom row of the window.
#include <memory>
#include <utility>

template <typename T>
class Array2D {
public:
    Array2D() = default;
    Array2D(int w, int h) : width(w > 0 ? w : 0), height(h > 0 ? h : 0)
    {
        rows = std::make_unique<std::unique_ptr<T[]>[]>(static_cast<std::size_t>(height));
        for (int r = 0; r < height; ++r) {
            rows[r] = std::make_unique<T[]>(static_cast<std::size_t>(width));  // value-initialised: zero
        }
    }
    Array2D(const Array2D& other) : Array2D(other.width, other.height)
    {
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) rows[r][c] = other.rows[r][c];
        }
    }
    Array2D& operator=(const Array2D& other)
    {
        if (this != &other) {
            Array2D copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    Array2D(Array2D&& other) noexcept
        : width(std::exchange(other.width, 0)), height(std::exchange(other.height, 0)), rows(std::move(other.rows)) {}
    Array2D& operator=(Array2D&& other) noexcept
    {
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
        rows = std::move(other.rows);
        return *this;
    }

    /// Element (r, c): row r, element c.
    T& operator()(int r, int c) { return rows[r][c]; }
    const T& operator()(int r, int c) const { return rows[r][c]; }
    T* Row(int r) { return rows[r].get(); }
    const T* Row(int r) const { return rows[r].get(); }

    int width = 0;   ///< elements in each row
    int height = 0;  ///< number of rows
    std::unique_ptr<std::unique_ptr<T[]>[]> rows;
};
