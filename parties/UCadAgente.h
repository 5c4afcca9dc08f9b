#pragma once

// Agents (table AGENTE, key SIGLA + CGC): the screen of menu Cadastro > Agente, also the city
// screen's picker, which leaves the sigla and name in RetornoPesquisa1 and 2. Its tabs hold the
// record with its address, carrier and bank data, the place monitors and archive responsibles,
// the occurrence codes of the sigla and the agent's history. The bank data is typed only under
// the named right "Banco"; the occurrence tab only under "Ocorrência".

#include "forms/UCadModel.h"

class QComboBox;
class QTabWidget;
class TComissaoAgente;
class TFCadAgenteComExcecaoVigencia;
class TEstadoCidade;
class TListaDetalhe;
namespace korv::ui {
class DBGrid;
class DBLookupCombo;
}  // namespace korv::ui

class TFCadAgente : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadAgente(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;
    // Shows the agent of this sigla and tax id with its lists, validities and histories (an
    // empty sigla closes it): what the lookup's choice leads to.
    void AbreAgente(const QString& sigla, const QString& cgc);

    // A place monitor or archive responsible of the sigla shown: its combo, grid and buttons.
    struct Responsaveis {
        QString procedimento;
        QComboBox* combo = nullptr;
        korv::db::Dataset* lista = nullptr;
        korv::ui::DBGrid* grade = nullptr;
        QPushButton* adiciona = nullptr;
        QPushButton* remove = nullptr;
    };

    QTabWidget* PageControl1;
    QWidget* tsAgente;
    QWidget* tsComissao;
    QWidget* tsOcorrencia;
    QWidget* tsExcecao;
    QWidget* tsAlteracoes;
    QTabWidget* PageControl2;
    TEstadoCidade* Local;
    QPushButton* btnTarifaRodoviaria;
    Responsaveis Monitores;
    Responsaveis Arquivo;
    TComissaoAgente* Comissao;
    TFCadAgenteComExcecaoVigencia* Excecao = nullptr;
    TListaDetalhe* Ocorrencias;
    korv::ui::DBLookupCombo* DBLkpOcorrencias;
    korv::db::Dataset* QryCodOcorrencia;
    korv::db::Dataset* QryHistAgente;
    korv::db::Dataset* QryHistMonitor;
    korv::db::Dataset* QryHistResponsavel;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* montaAgente();
    QWidget* montaResponsaveis(QWidget* pai, Responsaveis& r, const QString& nome, const QString& titulo);
    QWidget* montaOcorrencia();
    QWidget* montaAlteracoes();
    void leDireitos();
    void aplicaAbas();
    void mostraAgente();
    void abreListasDaSigla();
    void abreHistoricos();
    void preencheUsuarios();
    void mudaResponsavel(Responsaveis& r, const QString& tipo);
    void atualizaResponsaveis();
    void siglaSair();
    void cepSair();
    void enderecoSair();
    void transportadoraSair();
    void abreTarifaRodoviaria();
    void mostraExcecao();
    QString sigla() const;
    void foca(const char* campo);

    bool m_direitoBanco = false;
    bool m_direitoComissao = false;
    bool m_direitoOcorrencia = false;
    bool m_direitoTarifa = false;
    QString m_siglaAberta;
};
