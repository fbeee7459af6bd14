#include "BXSuCouponCell.h"

#include "BXSuUi.h"
#include "JMLooseRead.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace zelo {

namespace {

UIView load(const char* layout) {
  UIView cell = UIView::ViewFromXib(layout);
  return cell ? cell : UIView::create({});
}

// The card art is drawn for a phone's row: across a wider row its two
// halves keep their width at either end and its middle column is stretched
// between them, so the art spans the row its texts are laid out on. It
// stays centred in the row's height, as the image showed it.
gboolean drawStretched(GtkWidget* image, cairo_t* cr, gpointer) {
  GdkPixbuf* art = gtk_image_get_storage_type(GTK_IMAGE(image)) == GTK_IMAGE_PIXBUF
                       ? gtk_image_get_pixbuf(GTK_IMAGE(image))
                       : nullptr;
  if (!art) return FALSE;
  const double width = gtk_widget_get_allocated_width(image);
  const double height = gtk_widget_get_allocated_height(image);
  const int artWidth = gdk_pixbuf_get_width(art), artHeight = gdk_pixbuf_get_height(art);
  const double cap = std::min(artWidth / 2.0, width / 2.0);
  cairo_save(cr);
  cairo_translate(cr, 0, std::floor((height - artHeight) / 2));
  gdk_cairo_set_source_pixbuf(cr, art, 0, 0);
  cairo_rectangle(cr, 0, 0, cap, artHeight);
  cairo_fill(cr);
  gdk_cairo_set_source_pixbuf(cr, art, width - artWidth, 0);
  cairo_rectangle(cr, width - cap, 0, cap, artHeight);
  cairo_fill(cr);
  if (width > 2 * cap) {
    GdkPixbuf* column = gdk_pixbuf_new_subpixbuf(art, artWidth / 2, 0, 1, artHeight);
    cairo_translate(cr, cap, 0);
    cairo_scale(cr, width - 2 * cap, 1);
    gdk_cairo_set_source_pixbuf(cr, column, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, 1, artHeight);
    cairo_fill(cr);
    g_object_unref(column);
  }
  cairo_restore(cr);
  return TRUE;
}

void setCardArt(UIView cell, const char* name) {
  BXSuUi::setImage(cell, "bgPic", UIImage::sdkImageNamed(name));
  if (GtkWidget* art = cell.viewWithId("bgPic").widget())
    g_signal_connect(art, "draw", G_CALLBACK(drawStretched), nullptr);
}

} // namespace

UIView BXSuCouponCell::make(const BXSuCouponModel& model) {
  UIView cell = load("BXSuCouponCell");
  setCardArt(cell, "bx_su_couponCellBg.png");
  BXSuUi::setText(cell, "moneyL", model.coupon_money);
  BXSuUi::setText(cell, "manL", "满" + model.pay_money + "元可用");
  BXSuUi::setText(cell, "showL", "适用于《" + model.gamename + "》");
  BXSuUi::setText(cell, "timeL", model.time);
  return cell;
}

UIView BXSuCouponCell::makeHeld(const BXSuCouponModel& model, const std::string& status) {
  UIView cell = load("BXSuMyCouponCell");
  bool usable = JMLooseRead::boolean(JMJson(status));
  setCardArt(cell, usable ? "bx_tab_myCouponBg1.png" : "bx_tab_myCouponBg0.png");
  BXSuUi::setMarkup(cell, "moneyL", BXSuUi::priceMarkup("¥" + model.coupon_money, "20"));
  BXSuUi::setText(cell, "manL", "满" + model.pay_money + "可用");
  BXSuUi::setText(cell, "showL", "满" + model.pay_money + "减" + model.coupon_money);
  BXSuUi::setText(cell, "nameL", model.gamename + "可用");
  BXSuUi::setText(cell, "timeL", model.end_time + "到期");
  return cell;
}

} // namespace zelo
