-- "Faturas por C.C." of the unbilled-ND screen: invoices by invoicing cost centre, made from the
-- marked rows of the clerk's screen (id_tela) in the session table auxndnaofaturada in one batch.

-- The invoicing cost centre of an ND billed to `cnpj` whose cost-centre text is `ccusto`, from
-- the client's active services (through their operations to the centres holding them): the one
-- the client calls by that text (ds_cc_cliente), else the client's only centre. Null when there
-- is none, or several and the text names none of them.
create function dbo.centro_custo_faturamento_da_nd(cnpj varchar, ccusto varchar)
returns integer
language sql stable as $$
  with centros as (
    select fo.id_cc_fat, upper(trim(sc.ds_cc_cliente)) = upper(trim(ccusto)) as nomeado
      from dbo.centro_de_custo_servico_cliente sc
      join dbo.centro_de_custo_servico s on s.id_cc_servico = sc.id_cc_servico and not s.inativo
      join dbo.centro_de_custo_servico_operacao so on so.id_cc_servico = sc.id_cc_servico
      join dbo.centro_de_custo_faturamento_operacao fo on fo.id_cc_oper = so.id_cc_oper
     where sc.cd_cnpj_cpf = left(cnpj, 14) and not sc.tp_inativo)
  select coalesce((select min(id_cc_fat) from centros where nomeado),
                  (select min(id_cc_fat) from centros having count(distinct id_cc_fat) = 1))
$$;

-- Generates one invoice per billing CNPJ, company group and invoicing cost centre of the marked
-- NDs (NDs of no known centre together, without one), each through dbo.stored_gera_fatura
-- (letter "C", the billing client's first bank, the typed due date), classified with its centre
-- and joined to the batch `id_faturacc` (0 or null: a new batch). All or nothing: a refusal or
-- error is returned in ret_msg and no invoice of the run stays; id_faturacc comes back as given.
create function dbo.stored_gerar_fatura_cc(dt_vencimento varchar(10), inout id_faturacc integer,
  out ret_msg varchar(255), id_tela integer default null)
language plpgsql as $$
declare
  vencimento timestamp;
  lote integer;
  grupo record;
  banco varchar(2);
  fatura integer;
  msg varchar(255);
begin
  ret_msg := null;
  if coalesce(trim(dt_vencimento), '') !~ '^\d{2}/\d{2}/\d{4}$' then
    ret_msg := 'Data de vencimento inválida!';
    return;
  end if;
  begin
    vencimento := to_timestamp(trim(dt_vencimento), 'DD/MM/YYYY')::timestamp;
    if to_char(vencimento, 'DD/MM/YYYY') <> trim(dt_vencimento) then
      raise exception 'data';
    end if;
  exception when others then
    ret_msg := 'Data de vencimento inválida!';
    return;
  end;
  if not exists (select 1 from pg_temp.auxndnaofaturada a
                  where a.sel = 'S' and a.id_tela is not distinct from stored_gerar_fatura_cc.id_tela) then
    ret_msg := 'Nenhuma ND selecionada.';
    return;
  end if;

  begin
    lote := nullif(id_faturacc, 0);
    if lote is null then
      insert into dbo.fatura_cc (usuario) values (left(dbo.getusuariosessao(), 10)) returning fatura_cc.id_faturacc into lote;
    end if;
    for grupo in
      select coalesce(c.cod_cnpj_cpf_cob, left(a.cnpj_pagador, 14)) as cnpj, a.cod_grupoempresa as empresa,
             dbo.centro_custo_faturamento_da_nd(a.cnpj_pagador, a.ccusto) as centro,
             array_agg(array[a.cod_grupoempresa, a.numero_nd] order by a.cod_grupoempresa, a.numero_nd) as nds
        from pg_temp.auxndnaofaturada a
        left join dbo.cliente c on c.codigo_cnpj_cpf = left(a.cnpj_pagador, 14)
       where a.sel = 'S' and a.id_tela is not distinct from stored_gerar_fatura_cc.id_tela
       group by 1, 2, 3
       order by 1, 2, 3 nulls last
    loop
      select b.sig_banco into banco from dbo.cliente_banco_fatura b
       where left(b.codigo_cnpj_cpf, 8) = left(grupo.cnpj, 8) order by b.sig_banco limit 1;
      if banco is null then
        raise exception 'Não existe(m) banco(s) cadastrado(s) para este cliente! (%)', grupo.cnpj;
      end if;
      fatura := dbo.stored_gera_fatura(grupo.empresa, 'C', banco, grupo.cnpj, vencimento,
                                       array(select unnest(grupo.nds)));
      update dbo.fatura f set id_cc_fat = grupo.centro
       where f.cod_grupoempresa = grupo.empresa and f.numero_fat = fatura;
      msg := dbo.stored_inserir_fatura_cc(grupo.empresa, fatura, lote);
      if msg is not null then
        raise exception '%', msg;
      end if;
    end loop;
    id_faturacc := lote;
  exception when others then
    ret_msg := left(sqlerrm, 255);
  end;
end;
$$;
