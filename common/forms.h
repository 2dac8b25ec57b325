#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <typeindex>

namespace korbalin {

// The drag state of one window, shared by all of its drag controls.
struct DragState
{
    float OrigineX = 0; // pointer inside the pressed control at the press, twips
    float OrigineY = 0;
    bool DeplacementEnCours = false;
    // Where the drag started, in pixels: the pointer on the screen at the
    // press, and the moved widget's position then (for a window, its client
    // area's place on the screen). Every notification of one drag, whichever
    // control relays it, gives the same placement.
    QPointF pressionEcran;
    QPoint departCible;
    QPointer<QWidget> cible;
};

// Base of every window of the programs. A window's controls are members named
// as the design names them, its handlers public methods, so that one window
// can reach into another and tests can drive any handler.
class Form : public QWidget
{
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~Form() override;

    DragState drag;

    // Window position and size in twips.
    float Left() const;
    float Top() const;
    float Width() const;
    float Height() const;
    void setLeft(float twips);
    void setTop(float twips);
    void setWidthTwips(float twips);
    void setHeightTwips(float twips);
    void Move(float left, float top);

    bool estMaximisee() const { return isMaximized(); }

    // Makes this a fixed tool window with no control box: the window
    // manager's frame has a title and a border, no resize, no maximise and
    // no minimise; the size set through setWidthTwips/setHeightTwips stays
    // the only size.
    void cadreFixe();

    // Unloads this window: it is hidden, leaves the registry and is deleted
    // once control returns to the event loop; the next use loads a new one.
    void Unload();

    // Centres the window on its screen.
    void centrerSurEcran();

protected:
    // The window's load, for a window that loads when it is created: the
    // registry runs it once it has recorded the window, so that anything the
    // load asks for (this window included) finds the one being loaded
    // instead of building a second one.
    virtual void Load() {}

    // Runs first when the window is unloaded: what the window holds (timers,
    // devices) is released here, before anything else can run.
    virtual void Form_Unload() {}

private:
    friend class FormRegistry;
    bool m_cadreFixe = false;
};

// Gives a control (or a timer) the name the windows know it by, and returns it.
template <class T>
T *nommer(T *objet, const char *nom)
{
    objet->setObjectName(QLatin1String(nom));
    return objet;
}

// The single instance of each window: asking for a window creates it hidden
// on first use; it is never duplicated.
class FormRegistry
{
public:
    static FormRegistry &instance();

    template <class T>
    T &get()
    {
        auto it = m_forms.find(std::type_index(typeid(T)));
        if (it != m_forms.end() && it->second)
            return *static_cast<T *>(it->second.data());
        T *f = new T();
        m_forms[std::type_index(typeid(T))] = f;
        static_cast<Form *>(f)->Load();
        return *f;
    }

    template <class T>
    bool isLoaded() const
    {
        auto it = m_forms.find(std::type_index(typeid(T)));
        return it != m_forms.end() && it->second;
    }

    void forget(Form *f);
    // Deletes every window at once (end of the program, between tests).
    void unloadAll();

private:
    std::map<std::type_index, QPointer<Form>> m_forms;
};

template <class T>
T &form()
{
    return FormRegistry::instance().get<T>();
}

template <class T>
bool formLoaded()
{
    return FormRegistry::instance().isLoaded<T>();
}

} // namespace korbalin
