#pragma once

// "Coleta Improdutiva": customer service works off the unproductive pick-ups in two decisions, a
// new pick-up ("Gerar Nova Coleta") and then the charge ("Cobrar Coleta"), each page shown or
// enabled by its right; a third page lists the inactive ones and sets pick-ups inactive from a
// sheet. The decisions are the database's (dbo.stored_coleta_improdutiva_*).

#include <QVariant>

#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"

class QAction;
class QMenu;
class QPushButton;
class QTabWidget;

namespace korv::db {
class Dataset;
}

class TFColetaImprodutiva : public korv::ui::DialogForm {
    Q_OBJECT
public:
    explicit TFColetaImprodutiva(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget* TabGerarNovaColeta;
    QWidget* TabCobrarColeta;
    QWidget* TabInativas;
    korv::db::Dataset* QryGerarNovaColeta;
    korv::db::Dataset* QryCobrarColeta;
    korv::db::Dataset* QryInativas;
    korv::ui::DBGrid* DBGridGerarNovaColeta;
    korv::ui::DBGrid* DBGridCobrarColeta;
    korv::ui::DBGrid* DBGridInativas;
    QPushButton* btnpesq1;
    QPushButton* BtnGerarNovaColeta;
    QPushButton* btnpesq2;
    QPushButton* btnCobrarColeta;
    QPushButton* btnpesq3;
    QPushButton* btnImportar;
    QMenu* PopupGerar;
    QMenu* PopupCobrar;
    QMenu* PopupInativas;
    QAction* RemoverFiltro1;
    QAction* MenuItem1;
    QAction* AbrirColetaNova1;
    QAction* MenuItem2;

    void FormCreate();
    void btnpesq1Click();
    void BtnGerarNovaColetaClick();
    void RemoverFiltro1Click();
    void DBGridGerarNovaColetaDblClick();
    void btnpesq2Click();
    void btnCobrarColetaClick();
    void MenuItem1Click();
    void AbrirColetaNova1Click();
    void DBGridCobrarColetaDblClick();
    void DBGridInativasDblClick();
    void btnImportarClick();
    void MenuItem2Click();

    // Whether a page is in the page control (hidden pages are not).
    bool PaginaVisivel(QWidget* pagina) const;

private:
    void montaTela();
    QWidget* montaPagina(QWidget* pagina, korv::ui::DBGrid*& grade, korv::db::Dataset* dados,
                         std::vector<korv::ui::GridColumn> colunas, QPushButton*& pesquisa,
                         QPushButton*& acao, const QString& nomeAcao, const QString& legendaAcao, QMenu* popup);
    void abreLista(korv::db::Dataset& lista, const QVariant& grupo = {}, const QVariant& coleta = {});
    void pesquisa(korv::db::Dataset& lista, const QString& titulo, const QString& visao, const QString& colunas);
    void abreColeta(const QVariant& grupo, const QVariant& numero);
    bool perguntaSim(const QString& pergunta);
};
