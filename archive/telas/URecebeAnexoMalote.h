#pragma once

// "Recebimento de Anexos": the attachments a pouch document travels with, ticked as they arrived
// ("Recebido", "Não Recebido", a double click toggles); "Concluir" closes.
//
// Objects: gridAnexos, btnProtDocSel (Recebido), btnProtMalSel (Não Recebido), btnConcluir.

#include <memory>

#include "platform/ui/Screen.h"

class QPushButton;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
class DataSource;
}  // namespace korv::ui

class TFRecebeAnexoMalote : public korv::ui::DialogForm {
    Q_OBJECT
public:
    TFRecebeAnexoMalote(QWidget* owner, const QString& origem, int malote, int item);
    ~TFRecebeAnexoMalote() override;

    // Creates the dialog with the item's attachments listed.
    static std::unique_ptr<TFRecebeAnexoMalote> CriaRecebimentoAnexos(QWidget* owner, const QString& origem, int malote,
                                                                      int item);

    void btnProtDocSelClick();
    void btnProtMalSelClick();
    void gridAnexosDblClick();
    void btnConcluirClick();

    korv::db::Dataset& QryAnexos() const { return *m_anexos; }
    korv::ui::DBGrid* gridAnexos;
    QPushButton *btnProtDocSel, *btnProtMalSel, *btnConcluir;

private:
    void abre();
    void marca(bool recebido);

    QString m_origem;
    int m_malote;
    int m_item;
    std::unique_ptr<korv::db::Dataset> m_anexos;
    korv::ui::DataSource* m_fonte;
};
