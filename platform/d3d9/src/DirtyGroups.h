// The groups of device state that a draw brings GL up to date with. Setters mark the groups
// their change touches; the next draw applies each marked group once and clears the set.
#pragma once

namespace d3d9_detail {

enum class DirtyGroup : unsigned {
    Key, // what shapes the program: vertex format, stage operations, lighting and fog modes
    Transforms, // world, view, projection and texture matrices
    Viewport, // the GL viewport and the pixel-centre shift
    Blend, // blending, blend factors and operation, colour write mask
    Depth, // depth test, depth function and depth writes
    Raster, // culling
    PixelUniforms, // texture factor and alpha reference
    Lights, // the enabled lights in eye space
    Material, // the material and the ambient colour
    Textures, // textures bound to the stages
    Samplers, // filtering and addressing of the stages
    Fog, // fog colour, start, end and density
    Count,
};

class DirtyGroups {
public:
    constexpr DirtyGroups() = default;
    // One group, so that a single group can be passed wherever a set is taken.
    constexpr DirtyGroups(DirtyGroup group) : m_bits(Bit(group)) {}

    static constexpr DirtyGroups All()
    {
        DirtyGroups all;
        all.m_bits = Bit(DirtyGroup::Count) - 1u;
        return all;
    }

    constexpr bool Has(DirtyGroup group) const { return (m_bits & Bit(group)) != 0; }
    constexpr bool Empty() const { return m_bits == 0; }
    constexpr void Clear() { m_bits = 0; }

    constexpr DirtyGroups& operator|=(DirtyGroups other)
    {
        m_bits |= other.m_bits;
        return *this;
    }
    friend constexpr DirtyGroups operator|(DirtyGroups a, DirtyGroups b) { return a |= b; }

private:
    static constexpr unsigned Bit(DirtyGroup group) { return 1u << static_cast<unsigned>(group); }

    unsigned m_bits = 0;
};

constexpr DirtyGroups operator|(DirtyGroup a, DirtyGroup b)
{
    return DirtyGroups(a) | b;
}

} // namespace d3d9_detail
