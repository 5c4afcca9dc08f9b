#pragma once

// The paying clients for which a carrier is restricted, with the rule saying when the
// restriction applies and the routes it is limited to. Embedded in the carrier screen, which
// loads it with the carrier shown. Every restriction is listed, also one whose CNPJ is not (or no
// longer) a registered client, so that it can be seen and deleted. A change saves only the rule:
// the client of a saved restriction is kept. Beside them, the services of a client that the
// carrier must not carry, added and removed on their own (they need no restriction of the client).

#include "forms/UCadModel.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class TListaDetalhe;
namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFCadTransportadoraClienteRestricao : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadTransportadoraClienteRestricao(QWidget* parent = nullptr);

    void CarregaRestricaoCliente(const QString& sigla);

    // Controls and buttons by this screen's own state again, after the host screen switched
    // every control under it.
    void AcompanhaEstado();

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;
    // The services restricted: the client through its lookup, one of its services, add, remove.
    void PesquisaClienteServicoClick();
    void AdicionaServicoClick();
    void ExcluiServicoClick();

    QComboBox* cbbRegra;
    QLineEdit* EdtCnpjServico;
    QComboBox* cbbServico;
    QPushButton* ADICIONA2;
    QPushButton* EXCLUIR2;
    korv::ui::DBGrid* GradeServicos;
    korv::db::Dataset* QryServicos;
    korv::ui::DBGrid* GradeCNPJ;
    TListaDetalhe* Trechos;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void preencheRegras();
    QWidget* montaTrechos();
    QWidget* montaServicos();
    void abreServicos();
    void gravaServico(const QString& tipo, int idSeq, int idServico);
    QString m_sigla;
};
