#pragma once
// The table of the situation window: the table picture (picTable), the playing area
// inside it (picGameArea) and the three balls (picBall). Places and sizes are kept in
// twips and shown at 15 twips per pixel.
//
// A ball is dragged by hand: pressing it (any button) reports where inside the ball it was
// grabbed; releasing it inside the playing area, and not over any ball (its own place
// included, for the ball stays there while dragged), reports the drop point in the area's
// twips. Any other release does nothing. While dragging, a ball-sized outline follows the
// mouse.

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <optional>

namespace situations {

class GameArea;

class BallImage : public QWidget {
    Q_OBJECT
public:
    BallImage(int index, GameArea* area);
    int index() const { return m_index; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class GameArea;
    int m_index;
    GameArea* m_area;
    QImage m_picture;
};

class GameArea : public QWidget {
    Q_OBJECT
public:
    explicit GameArea(QWidget* parent = nullptr);

    // Width and height of every ball, in twips.
    void setBallSize(float twips);
    float ballSize() const { return m_ballSize; }
    // A ball's left and top edge in the area, in twips.
    void setBallPosition(int index, float left, float top);
    QRectF ballRect(int index) const;

    // The ball under a point of the area (twips), -1 for none.
    int ballAt(QPointF twips) const;
    // Whether a release at this point (twips) drops the ball: inside the area, over no ball.
    bool acceptsDrop(QPointF twips) const;

signals:
    // A ball was pressed at this point of its own (twips).
    void ballPressed(int index, QPointF grab);
    // A dragged ball was released where it may drop (area twips).
    void ballDropped(int index, QPointF point);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class BallImage;
    void place(int index);
    void dragTo(int index, QPointF areaPixels);
    void release(int index, QPointF areaPixels);

    float m_ballSize = 0;
    QRectF m_balls[3];
    BallImage* m_images[3] = {};
    QPointF m_grab;               // pixels inside the dragged ball
    std::optional<QRectF> m_drag; // the outline, pixels
};

// The table picture with the playing area centred in it.
class TablePicture : public QWidget {
    Q_OBJECT
public:
    explicit TablePicture(QWidget* parent = nullptr);
    GameArea* gameArea() const { return m_area; }
    QSize sizeHint() const override { return m_picture.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    GameArea* m_area;
};

} // namespace situations
