#pragma once
// A directory list in the old style: the current folder with its ancestors above it and
// its sub-folders below. A click only highlights an entry; a double click or Enter opens
// it, and only opening changes the path. Paths are file-name text (runtime/filenames.h):
// a folder whose name is not UTF-8 shows with a stand-in character and opens all the same.

#include <QListWidget>

namespace dirpick {

class DirListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int PathRole = Qt::UserRole;

    explicit DirListBox(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    // Raises 76 when path is no folder, 75 when it cannot be listed. A relative path
    // counts from the current directory.
    void setPath(const QString& path);

signals:
    // The path has changed (the old Change event).
    void changed();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open(QListWidgetItem* item);
    void fill();

    QString m_path;
};

} // namespace dirpick
