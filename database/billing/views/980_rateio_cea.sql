create view dbo.view_pesquisacea_centrocusto as
  select codigo from dbo.cea_centrocusto;

create view dbo.view_pesquisa_cea_rateio_centrocusto as
  select num_fatura, letra, data_emissao_fat, cod_cnpj_cpf, cod_grupoempresa_fat
    from dbo.cea_rateio_centrocusto_fatura;

-- Each ND of an apportioned invoice spread over its cost centres by the quantities given to
-- them: every share rounded to the cent, the rounding difference on the largest share (by
-- quantity, then by code) so that the shares add up to the ND's freight. By ND ("D") an ND
-- without rows goes whole to the default cost centre; by NF it shows without a cost centre.
create view dbo.view_relatorio_centro_custo_cea as
with partes as (
  select nd.cod_grupoempresa_fat, nd.num_fatura, nd.cod_grupoempresa, nd.num_nd, nf.cod_centrocusto,
         sum(nf.quantidade) as quantidade
    from dbo.cea_rateio_centrocusto_nd nd
    join dbo.cea_rateio_centrocusto_nf nf using (cod_grupoempresa_fat, num_fatura, cod_grupoempresa, num_nd)
   group by 1, 2, 3, 4, 5
), rateio as (
  select nd.cod_grupoempresa_fat, nd.num_fatura, nd.cod_grupoempresa, nd.num_nd, nd.origem, nd.destino,
         nd.tot_frete_nd, nd.quant_transportada, f.letra, f.data_emissao_fat, f.cod_cnpj_cpf, f.rateio_nd_nf,
         coalesce(p.cod_centrocusto, case when f.rateio_nd_nf = 'D' then f.ccusto_padrao end) as cod_centrocusto,
         coalesce(p.quantidade, nd.quant_transportada) as quantidade,
         coalesce(sum(p.quantidade) over nd_w, 0) as quantidade_nd,
         row_number() over (partition by nd.cod_grupoempresa_fat, nd.num_fatura, nd.cod_grupoempresa, nd.num_nd
                            order by p.quantidade desc nulls last, p.cod_centrocusto) as ordem
    from dbo.cea_rateio_centrocusto_nd nd
    join dbo.cea_rateio_centrocusto_fatura f using (cod_grupoempresa_fat, num_fatura)
    left join partes p using (cod_grupoempresa_fat, num_fatura, cod_grupoempresa, num_nd)
  window nd_w as (partition by nd.cod_grupoempresa_fat, nd.num_fatura, nd.cod_grupoempresa, nd.num_nd)
), cotas as (
  select r.*,
         case when r.quantidade_nd = 0 then r.tot_frete_nd
              else round(r.tot_frete_nd * r.quantidade / r.quantidade_nd, 2) end as cota
    from rateio r
)
select c.cod_grupoempresa_fat, c.num_fatura, c.letra, c.data_emissao_fat, c.cod_cnpj_cpf, c.rateio_nd_nf,
       c.cod_grupoempresa, c.num_nd, c.origem, c.destino, c.cod_centrocusto, c.quantidade, c.quant_transportada,
       c.tot_frete_nd,
       (c.cota + case when c.ordem = 1
                      then c.tot_frete_nd - sum(c.cota) over (partition by c.cod_grupoempresa_fat, c.num_fatura,
                                                                           c.cod_grupoempresa, c.num_nd)
                      else 0 end)::numeric(19,2) as valor_rateado
  from cotas c;
