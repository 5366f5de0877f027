/*
 * A skin button in one of several styles chosen at construction. The bevelled style is painted
 * from colours. The two image styles are built from left and right halves that switch with hover
 * and press. The text styles wrap a child TextButton and paint their caption over it. setup must
 * run before use: it picks the colours, font size and images for the style and, for the text
 * styles, makes the child.
 */
#include "StsBut.h"

#include "SkinImage.h"

namespace zentak
{
StsBut::StsBut(const juce::String& caption, int id, int buttonStyle)
    : text(caption), commandId(id), style(buttonStyle)
{
}

StsBut::~StsBut()
{
    // The child is detached from this listener before it is destroyed.
    if (textButton != nullptr)
        textButton->removeListener(this);
    textButton.reset();
}

void StsBut::setup(int x, int y, int w, int h, bool applyBounds)
{
    switch (style)
    {
    case bevelled:
        textColour = pressedTextColour = 0xffffffff;
        fontSize = 13.0f;
        fillColour = 0xff202d31;
        pressedFillColour = 0xff040405;
        lineColourA = lineColourB = 0xff000000;
        break;
    case largeImage:
        textColour = pressedTextColour = 0xff000000;
        fontSize = 12.0f;
        leftNormal = skinImage("btnLargeLeftNormal");
        leftHover = skinImage("btnLargeLeftHover");
        leftPressed = skinImage("btnLargeLeftPressed");
        rightNormal = skinImage("btnLargeRightNormal");
        rightHover = skinImage("btnLargeRightHover");
        rightPressed = skinImage("btnLargeRightPressed");
        break;
    case smallImage:
        textColour = pressedTextColour = 0xffffffff;
        fontSize = 11.0f;
        leftNormal = skinImage("btnSmallLeftNormal");
        leftHover = skinImage("btnSmallLeftHover");
        leftPressed = skinImage("btnSmallLeftPressed");
        rightNormal = skinImage("btnSmallRightNormal");
        rightHover = skinImage("btnSmallRightHover");
        rightPressed = skinImage("btnSmallRightPressed");
        break;
    case textLined:
    case textPlain:
    case textDark:
    {
        const bool dark = style == textDark;
        textColour = dark ? 0xffffffff : 0xff000000;
        pressedTextColour = 0xffffffff;
        fontSize = dark ? 13.0f : 12.0f;
        textButton = std::make_unique<juce::TextButton>(juce::String(), juce::String());
        addAndMakeVisible(*textButton);
        // Connected edges on both sides give the child square left and right ends.
        textButton->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        // The child starts above the top edge. The dark one ends 2 pixels above the bottom and the
        // light one 3 pixels below it.
        if (dark)
            textButton->setBounds(0, -5, w, h + 3);
        else
            textButton->setBounds(0, -3, w, h + 6);
        textButton->setColour(juce::TextButton::buttonColourId, juce::Colour(dark ? 0xff315dcd : 0xff2d91de));
        textButton->setColour(juce::TextButton::buttonOnColourId,
                              juce::Colour(dark ? 0xff000000 : 0xff11223c));
        textButton->addListener(this);
        break;
    }
    default:
        break;
    }
    // With applyBounds false the caller keeps its own bounds, but w and h still size a text
    // style's child.
    if (applyBounds)
        setBounds(x, y, w, h);
}

void StsBut::addButtonListener(stsbutChangeListener* listener)
{
    const juce::ScopedLock sl(listenerLock);
    // A listener that is already registered is not added again.
    buttonListeners.addIfNotAlreadyThere(listener);
}

void StsBut::removeButtonListener(stsbutChangeListener* listener)
{
    const juce::ScopedLock sl(listenerLock);
    buttonListeners.removeAllInstancesOf(listener);
}

void StsBut::setText(const juce::String& caption)
{
    text = caption;
    repaint();
}

void StsBut::setFontSize(float size)
{
    fontSize = size;
    repaint();
}

void StsBut::mouseEnter(const juce::MouseEvent&)
{
    if (style == largeImage || style == smallImage)
    {
        // visualState 0, 1 and 2 select the normal, hover and pressed images.
        visualState = 1;
        repaint();
    }
}

void StsBut::mouseExit(const juce::MouseEvent&)
{
    if (style == largeImage || style == smallImage)
    {
        visualState = 0;
        repaint();
    }
}

// The text styles leave presses to their child button (which covers all but a thin strip of them):
// they report only completed clicks, through buttonClicked.
void StsBut::mouseDown(const juce::MouseEvent&)
{
    if (isTextStyle())
        return;
    if (style == largeImage || style == smallImage)
    {
        visualState = 2;
        repaint();
    }
    pressed = true;
    sendChangeMessage();
    repaint();
}

void StsBut::mouseUp(const juce::MouseEvent&)
{
    if (isTextStyle())
        return;
    if (style == largeImage || style == smallImage)
    {
        // The release goes back to the hover picture, since the pointer is still over the button.
        visualState = 1;
        repaint();
        return;
    }
    pressed = false;
    repaint();
}

void StsBut::buttonClicked(juce::Button* b)
{
    if (b == nullptr || b != textButton.get())
        return;
    // Walks from the end and checks the size again each time, so a listener that removes itself or
    // another listener during its call does not make the loop read past the end.
    for (int i = buttonListeners.size(); --i >= 0;)
        if (i < buttonListeners.size())
            buttonListeners.getUnchecked(i)->stsbutChanged(*this);
    sendChangeMessage();
}

void StsBut::paintCaption(juce::Graphics& g, juce::uint32 colour, juce::Rectangle<int> r)
{
    g.setColour(juce::Colour(colour));
    g.setFont(juce::Font("Arial", fontSize, juce::Font::plain));
    g.drawText(text, r, juce::Justification::centred, false);
}

void StsBut::setLit(bool on)
{
    if (on == lit)
        return;
    lit = on;
    repaint();
}

void StsBut::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (isTextStyle())
        return;

    if (style == largeImage || style == smallImage)
    {
        // Lit shows the pressed picture and a gold caption, whatever the mouse does.
        const int shown = lit ? 2 : visualState;
        const juce::Image& left = shown == 2 ? leftPressed : (shown == 1 ? leftHover : leftNormal);
        const juce::Image& right = shown == 2 ? rightPressed : (shown == 1 ? rightHover : rightNormal);
        // The right half is drawn flush with the right edge, over the left half. A small button 80
        // wide draws it at x 57 when normal and at x 47 when hovered or pressed; the large style
        // always uses a width of 47.
        const int rightWidth = style == largeImage ? 47 : (shown == 0 ? 23 : 33);
        g.setOpacity(1.0f);
        g.drawImageAt(left, 0, 0);
        g.drawImageAt(right, w - rightWidth, 0);
        paintCaption(g, lit ? 0xffe4ac59 : textColour, {0, 0, w, h});
        return;
    }

    if (style != bevelled)
        return;
    const auto a = juce::Colour(lineColourA), b = juce::Colour(lineColourB);
    // Unpressed, the fill is inset by one pixel and the caption is drawn before the edges.
    // Pressed, the fill covers the whole box and the caption is drawn after the edges, moved one
    // pixel right and down.
    if (!pressed)
    {
        g.setColour(juce::Colour(fillColour));
        g.fillRoundedRectangle(1.0f, 1.0f, (float)(w - 2), (float)(h - 2), 1.0f);
        paintCaption(g, textColour, {0, 0, w, h});
    }
    else
    {
        g.setColour(juce::Colour(pressedFillColour));
        g.fillRoundedRectangle(0.0f, 0.0f, (float)w, (float)h, 4.0f);
    }
    // Top and left edges, then bottom and right: raised when up, sunk (colours swapped) when pressed.
    g.setColour(pressed ? b : a);
    g.fillRect(1, 0, w - 2, 1);
    g.fillRect(0, 1, 1, h - 2);
    g.setColour(pressed ? a : b);
    g.fillRect(1, h - 1, w - 2, 1);
    g.fillRect(w - 1, 1, 1, h - 2);
    if (pressed)
        paintCaption(g, pressedTextColour, {1, 1, w, h});
}

void StsBut::paintOverChildren(juce::Graphics& g)
{
    if (!isTextStyle())
        return;
    const int w = getWidth(), h = getHeight();
    // The caption takes the pressed colour while the child is toggled on or held down.
    const bool on = textButton != nullptr && (textButton->getToggleState() || textButton->isDown());
    paintCaption(g, on ? pressedTextColour : textColour, {0, 0, w, h});
    // Only the lined style adds a black rule along the bottom.
    if (style == textLined)
    {
        g.setColour(juce::Colours::black);
        g.drawLine(0.0f, (float)h, (float)w, (float)h, 1.0f);
    }
}
} // namespace zentak
