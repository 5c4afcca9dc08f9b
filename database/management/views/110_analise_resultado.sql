-- The occurrence types with their sector's name, for the type lookups.
create view dbo.view_analise_resultado_tipo_ocorrencia as
select t.id_tipo, t.descricao, g.grupo as responsavel, t.id_responsavel, 0 as inativo
  from dbo.analise_resultado_tipo_ocorrencia t
  left join dbo.korvgrupo g on g.idgrupo = t.id_responsavel;

-- The AWBs that carry a loss justification, for their lookup.
create view dbo.view_awb_prejuizo as
select p.sig_transportadora as cia, p.awb, coalesce(a.sig_origem, '') || ' / ' || coalesce(a.sig_destino, '') as trecho,
       0 as inativo
  from dbo.awb_prejuizo p
  left join dbo.awb a on a.awb = p.awb and a.sig_transportadora = p.sig_transportadora;

-- The loss cases, for their lookup: company group, ND and the paying client's name.
create view dbo.view_nota_despacho_prejuizo as
select p.cod_grupoempresa as grupo, p.numero_nd as nd, c.nome as grupo_cliente, 0 as inativo
  from dbo.nota_despacho_prejuizo p
  join dbo.nota_despacho n on n.cod_grupoempresa = p.cod_grupoempresa and n.numero_nd = p.numero_nd
  left join dbo.cliente c on c.codigo_cnpj_cpf = n.rem_cod_cnpj_cpf;
