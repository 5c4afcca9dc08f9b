-- What the NF lookup searches: one row per NF with its client's name. Filter columns are plain
-- columns of dbo.nota_fiscal. The name is read per NF found (every NF has its client): the few
-- thousand NFs of a search never make the server read the whole client list.
create view dbo.view_pesquisanf as
  select n.num_nf, n.cod_grupoempresa, n.serie_nf, n.data_emissao, n.siglaaerea, n.cnpj,
         (select c.nome from dbo.cliente c where c.codigo_cnpj_cpf = n.cnpj) as cliente,
         n.condpagto, n.vlrtot_nf, n.operador, n.tp_cancelado, n.num_fat, n.cod_grupoempresa_fat
    from dbo.nota_fiscal n;

-- What the NF print reads: one row per item with the header, the issuer, the client and the
-- names of nature, service, unit and service city.
create view dbo.view_relatorio_nota_fiscal as
  select n.num_nf, n.cod_grupoempresa, n.serie_nf, n.data_emissao, n.siglaaerea, n.cnpj, c.nome as cliente_nome,
         n.condpagto, o.operacao as natureza, s.servico, n.vlrtot_nf, n.obscabecalho, n.obsrodape,
         n.aliquota_iss, n.codigo_iss, n.valor_iss, n.valor_inss, n.num_fat, n.tp_cancelado,
         g.nome as grupo_nome, cid.descricao as cidade_prestacao,
         i.seq, u.operacao as unidade, i.qtde, i.discriminacao, i.vlrunit, i.vlrtot
    from dbo.nota_fiscal n
    join dbo.cliente c on c.codigo_cnpj_cpf = n.cnpj
    join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa
    join dbo.nota_fiscal_natoperacao o on o.codigo = n.natuoper
    join dbo.nota_fiscal_servico s on s.codigo = n.prestserv
    left join dbo.cidade cid on cid.codigo = n.cod_cidade_evento
    left join dbo.nota_fiscal_item i on i.id_nf = n.id
    left join dbo.nota_fiscal_item_operacao u on u.codoper = i.unid;
