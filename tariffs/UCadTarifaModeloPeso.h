#pragma once

// The weight-band tariff models a surcharge validity points to (toll, kilometre run,
// unproductive pick-up) share this screen: the model (code and description) on the page
// "Modelo" with the standard tool bar, and its weight bands on the page "Peso" with their own
// tool bar (a band is only added or removed, never changed in place). The surcharge screen opens
// them modally as pickers: the model open when the screen closes is left in RetornoPesquisa1
// (every time the model is reopened, and by Sair on the members that return it).
//
// A member is described by a ModeloPeso (tables, captions and the small differences); the three
// screen classes only build their member.
//
// Objects: PageControl (TabModelo, TabPeso), DbEdt_Codigo, DbEdt_Descricao, the band list
// (suffix "Peso": ToolBarPeso, IncluirPeso, ExcluirPeso, GravarPeso, CancelarPeso, DBGridPeso,
// DbEdt_PesoIni, DbEdt_PesoFim, DbEdt_Valor) and, on the toll, ImportarPeso.

#include <QString>
#include <array>

#include "forms/UCadModel.h"

class QTabWidget;
class TListaDetalhe;

struct ModeloPeso {
    QString classe;            // object name ("FCadTarifaPedagio")
    QString titulo;            // "Cadastro de Taxas de Pedágio"
    QString membro;            // the tables' middle name: "pedagio", "km_rodado", "coleta_improdutiva"
    QString tituloPesquisa;    // "Pesquisa de Taxas de Pedágio"
    std::array<QString, 3> titulosFaixa;  // "Peso Inicial", "Peso Final", "Valor"
    bool mostraFaixas = true;  // the unproductive pick-up never shows its band page
    bool importa = false;      // the toll imports its bands from a workbook
    bool retornaAoSair = true; // Sair leaves the open model (or none) in RetornoPesquisa1
    // The key column ("MOD_PEDAGIO").
    QString chave() const { return QStringLiteral("MOD_") + membro.toUpper(); }
};

class TFCadTarifaModeloPeso : public TFCadModel {
    Q_OBJECT
public:
    TFCadTarifaModeloPeso(ModeloPeso modelo, QWidget* parent = nullptr);

    const ModeloPeso& Modelo() const { return m_modelo; }

    void IncluirClick() override;
    void PesquisarClick() override;
    // "Importar" of the band page: the workbook's bands replace those of the models it names.
    void ImportarClick();

    QTabWidget* PageControl;
    QWidget* TabModelo;
    QWidget* TabPeso;
    TListaDetalhe* Faixas;
    QPushButton* Importar = nullptr;

protected:
    // Room for a member's own page (the unproductive pick-up's vehicle classifications).
    QWidget* AdicionaPagina(const QString& nome, const QString& titulo);

private:
    void montaTela();
    void aoMudarModelo();
    void atualizaPaginas();
    ModeloPeso m_modelo;
};
