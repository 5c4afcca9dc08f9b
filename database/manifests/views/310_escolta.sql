-- The escorts as their lookup lists them. The filter columns (the escort's code and the company's
-- sigla) stay plain columns of the escort table, so the searches reach its indexes.
create view dbo.view_pesquisa_escolta as
select e.id_seq as id, e.cod_escolta as escolta, e.sig_empresa as sigla, p.ds_empresa as empresa,
       t.ds_tp_escolta as tipo, e.origem, e.dt_contratacao, s.ds_status_escolta as status, e.total_escolta as total
  from dbo.escolta e
  left join dbo.escolta_empresa p on p.sig_empresa = e.sig_empresa
  left join dbo.escolta_tipo t on t.id_tp_escolta = e.id_tp_escolta
  left join dbo.escolta_status s on s.id_status_escolta = e.id_status_escolta;
