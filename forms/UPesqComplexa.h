#pragma once

// The configurable lookup: caption, returned columns, source, filter columns, up to three extra
// filters and an "active only" filter all come from its creator. Every filled edit takes part in
// the search, which runs only when the user asks (Localizar or F10).

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "forms/UPesqSimples.h"

// What the creator of a configurable lookup decides.
struct ConfigPesqComplexa {
    QString titulo;
    std::array<QString, 7> retornos;  // columns returned in registers 1 to 7
    QString tabela;
    QString colunas = QStringLiteral("*");
    QString campos;  // columns of Edt1, Edt2, ... in order
    QString campoChave;
    std::array<QString, 3> camposFiltro;  // columns of the extra filters
    QString ordem;
    bool mostraFiltros = false;
    QString filtroAtivas;  // client-side filter of "Exibir Apenas Ativas"
};

// "Pesquisa de serviços": the services by code, description and kind, filter 1 on the client's
// tax id (CD_CNPJ_CPF); returns ID_SERVICO and DS_SERVICO.
ConfigPesqComplexa ConfigPesquisaServicos();
inline const QStringList kRotulosPesquisaServicos{QStringLiteral("Código serviço"), QStringLiteral("Descrição do serviço"),
                                                  QStringLiteral("Tipo serviço")};

class QMenu;
class QAction;

class TFPesqComplexa : public TFPesqBase {
    Q_OBJECT
public:
    explicit TFPesqComplexa(QWidget* parent = nullptr);

    // Creates the dialog owned by `owner`, routes its query, and applies the configuration; with
    // an "active only" filter the box shows checked and the filter is on. The caller then sets
    // the captions of Lbl1 to Lbl3, shows it modally and reads the registers.
    static TFPesqComplexa* CriaPesqComplexa(QWidget* owner, const ConfigPesqComplexa& config);
    // Applies a configuration to this dialog (what CriaPesqComplexa does after creating it); the
    // lookups of a fixed configuration call it from their constructor.
    void AplicaConfiguracao(const ConfigPesqComplexa& config);

    std::array<QString, 3> CampoFiltro;
    bool MostraFiltros = false;
    QString FiltroAtivas;
    bool PesquisaConfirmada = false;

    // Shows or hides the first extra-filter row.
    void MostraFiltro1(bool visivel);

    void FormShow() override;
    virtual void btnPesquisarClick();
    // F10 searches and, when exactly one row was found, confirms it.
    virtual bool FormKeyDown(QKeyEvent& event);
    void btnConfirmaClick() override;
    void btnFecharClick() override;
    virtual void DBGrid_Nivel1DblClick();
    void ckAtivasClick();
    void SB_LimpaFiltro1Click();
    // The grid's popup item "Exportar": the rows found into a workbook.
    void Exportar1Click();

    QLabel* Lbl1() const { return RotuloEdit(1); }
    QLabel* Lbl2() const { return RotuloEdit(2); }
    QLabel* Lbl3() const { return RotuloEdit(3); }
    QPushButton* btnPesquisar() const { return BotaoPesquisa; }

    QCheckBox* ckAtivas;
    QWidget* pnlFiltro;
    std::array<QLineEdit*, 6> FiltroEdits{};  // edtFiltro1, edtFiltro11, edtFiltro2, edtFiltro22 ...
    QLineEdit* edtFiltro1() const { return FiltroEdits[0]; }
    QLineEdit* edtFiltro11() const { return FiltroEdits[1]; }
    QToolButton* SB_PesqFiltro1;
    QToolButton* SB_LimpaFiltro1;
    QMenu* PopupMenu1;
    QAction* Exportar1;

protected:
    // Decides "Contém" before a search from what was typed.
    virtual void AjustaContem();
    virtual FiltrosExtras FiltrosDaPesquisa() const;
    virtual void PreencheRetornos();
    // OK usable after a search.
    virtual bool OkAposPesquisa() const;
    virtual void FormKeyPress(QChar& key);

    std::array<QString, 6> valoresFiltros() const override;
    void restauraValoresFiltros(const std::array<QString, 6>& valores) override;
    bool previewKeyDown(QKeyEvent& event) override;
    void previewKeyPress(QChar& key) override;

    // Whether the show puts the remembered values into the filter edits too.
    bool m_restauraFiltrosExtras = false;

private:
    void montaFiltros();
    std::array<QWidget*, 3> m_linhasFiltro{};
};
