#pragma once

// "Conteúdos para o cálculo de Prazos": the contents of a service that its delivery deadlines take
// into account. The clerk picks a content in the list and adds it, or selects a row of the grid
// (the list follows it) and removes it. Embedded in the page "Prazo - Conteúdo" of the service
// record.
//
// Objects: Edt_IdServico, Edt_DsServico, DBGridConteudos over Qry_Itens, cbConteudo,
// BtnAdicionar, BtnRemover.

#include "platform/ui/Screen.h"
#include "tariffs/UCadServico.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFCadServicoPrazoConteudo : public korv::ui::Form, public SubTelaServico {
    Q_OBJECT
public:
    explicit TFCadServicoPrazoConteudo(QWidget* parent = nullptr);

    void CarregaServico(int idServico, const QString& descricao) override;
    void AdicionarClick();
    void RemoverClick();
    void GradeScroll();

    QLineEdit* Edt_IdServico;
    QLineEdit* Edt_DsServico;
    korv::ui::DBGrid* DBGridConteudos;
    korv::db::Dataset* Qry_Itens;
    QComboBox* cbConteudo;
    QPushButton* BtnAdicionar;
    QPushButton* BtnRemover;

private:
    void grava(const QString& tipo);
    void abreItens();
};
