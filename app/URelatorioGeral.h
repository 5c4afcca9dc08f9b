#pragma once

// "Relatórios Gerais": the general reports the user holds the named right for, with the
// description of the current one, its parameter row and Executar. Menu items open it on one
// report through properties set before it is shown: "FiltroRelatorio" (the filter text, locked),
// "IdRelatorio" (the list positioned on that report) or "SomenteIdRelatorio" (the list holding
// only that report). Screens that run one report hidden call ListaRelatoriosGerais, fill the
// parameter row (Qry_Parametros) and call ExecutarClick.

#include <QTextBrowser>
#include <vector>

#include "FuncaoGlobal/URelatorioGeral.h"
#include "platform/ui/Screen.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DataSource;
class DBGrid;
}  // namespace korv::ui

// The description of a report: local HTML only; no link is followed and nothing is fetched
// (pictures and style sheets from elsewhere stay out).
class TDescricaoRelatorio : public QTextBrowser {
    Q_OBJECT
public:
    explicit TDescricaoRelatorio(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

class TFRelatorioGeral : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFRelatorioGeral(QWidget* parent = nullptr);
    ~TFRelatorioGeral() override;

    // Loads the reports allowed to the user whose name contains the filter (all when empty).
    void ListaRelatoriosGerais(const QString& filtro);
    // Runs the current report with the parameter row; answers the file received.
    QString ExecutarClick();
    // Stores a file chosen by the user as the current report's description.
    void Img_UploadClick();
    // The report shown, or null.
    const RelatorioGeral* RelatorioAtual() const;

    QLineEdit* Edt_Filtro;
    QListWidget* LB_Relatorios;
    TDescricaoRelatorio* WB_Descricao;
    QToolButton* Img_Upload;
    korv::db::Dataset* Qry_Parametros;
    korv::ui::DBGrid* Grid_Parametros;
    QLabel* Lbl_Dica;
    QPushButton* Btn_Executar;
    QString SessaoWeb;  // the session of the last list load

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void montaTela();
    void aplicaPredefinicao();
    void mudaRelatorio();
    void mostraDescricao(const RelatorioGeral& relatorio);
    void abreParametros(const RelatorioGeral& relatorio);

    std::vector<RelatorioGeral> m_relatorios;
    korv::ui::DataSource* m_dsParametros = nullptr;
    bool m_listado = false;
};
