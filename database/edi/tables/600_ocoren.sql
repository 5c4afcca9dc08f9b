-- The occurrence export of a shipper: who received a dispatch note, and the settings of the
-- export's patterns.

-- The receiver of a delivered dispatch note: the name the delivery recorded is the note's
-- ext_recebedor; the identity document, when one was taken, is kept here.
-- PROVISIONAL: no screen records a receiver's identity yet, so the OCOREN delivery text shows the
-- placeholders of a note without one.
create table dbo.recebedor (
  cod_grupoempresa  integer not null,
  numero_nd         integer not null,
  identificacao     varchar(20),
  rg                varchar(20),
  primary key (cod_grupoempresa, numero_nd)
);

insert into dbo.edi_parametro (chave, descricao) values
  ('OCOREN_CNPJ_FTP', 'OCOREN: CNPJ do cliente cujo arquivo padrão pode ir para o FTP dele'),
  ('OCOREN_RAIZ_SCOPUS', 'OCOREN: raiz de CNPJ (8 dígitos) do cliente Scopus'),
  ('OCOREN_RAIZ_DUPONT', 'OCOREN: raiz de CNPJ (8 dígitos) do cliente Dupont'),
  ('OCOREN_CNPJ_TOYOTA', 'OCOREN: CNPJ do cliente Toyota');

-- A shipper's notes by its root: nota_despacho_raiz_rem_emissao.
