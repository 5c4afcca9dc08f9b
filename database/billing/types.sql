-- One collection title of a bank-slip remittance: the invoice with its "nosso número" and the
-- payer's billing address, as every bank's layout reads it.
create type dbo.cnab_titulo as (
  cod_grupoempresa integer,
  numero_fat       integer,
  nosso_numero     bigint,
  data_emissao     timestamp,
  data_vencimento  timestamp,
  tot_liquido      numeric(19,4),
  tipo_fj          text,
  cod_cnpj_cpf     text,
  cli_nome         text,
  cob_endereco     text,
  cob_nr           text,
  cob_bairro       text,
  cob_cep          text,
  cob_cidade       text,
  cob_uf           text
);
