#include "forms.h"

#include "fenetresx11.h"
#include "finapplication.h"
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace korbalin {

Form::Form(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Every window's place, and so every popup, list and drag placed from
    // it, follows where the window manager really shows it.
    suivrePositionsFenetres();
    // Every window goes before the application object does.
    inscrireFinApplication();
}

Form::~Form()
{
    FormRegistry::instance().forget(this);
}

// A window's position is that of its outer frame, as move() places it.
float Form::Left() const { return pixelsVersTwips(pos().x()); }
float Form::Top() const { return pixelsVersTwips(pos().y()); }
float Form::Width() const { return pixelsVersTwips(width()); }
float Form::Height() const { return pixelsVersTwips(height()); }

void Form::setLeft(float twips) { move(twipsVersPixels(twips), pos().y()); }
void Form::setTop(float twips) { move(pos().x(), twipsVersPixels(twips)); }
void Form::setWidthTwips(float twips)
{
    if (m_cadreFixe)
        setFixedSize(twipsVersPixels(twips), height());
    else
        resize(twipsVersPixels(twips), height());
}

void Form::setHeightTwips(float twips)
{
    if (m_cadreFixe)
        setFixedSize(width(), twipsVersPixels(twips));
    else
        resize(width(), twipsVersPixels(twips));
}

void Form::cadreFixe()
{
    m_cadreFixe = true;
    cadreFixeSansBoutons(this);
}

void Form::Move(float left, float top)
{
    move(twipsVersPixels(left), twipsVersPixels(top));
}

void Form::Unload()
{
    Form_Unload();
    hide();
    FormRegistry::instance().forget(this);
    deleteLater();
}

void Form::centrerSurEcran()
{
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // Centre the outer frame (title bar and borders included) once it is known.
    const QRect a = s->availableGeometry();
    const QSize outer = frameGeometry().size().expandedTo(size());
    move(a.x() + (a.width() - outer.width()) / 2, a.y() + (a.height() - outer.height()) / 2);
}

FormRegistry &FormRegistry::instance()
{
    static FormRegistry r;
    return r;
}

void FormRegistry::forget(Form *f)
{
    for (auto it = m_forms.begin(); it != m_forms.end();) {
        if (it->second == f || !it->second)
            it = m_forms.erase(it);
        else
            ++it;
    }
}

void FormRegistry::unloadAll()
{
    auto forms = std::move(m_forms);
    m_forms.clear();
    for (auto &[_, f] : forms)
        delete f.data();
}

} // namespace korbalin
