-- Freight services: the record procedure of the service screen, the copy of a service's
-- configuration to another client's service and the tariff models a service can point to.

-- The table of the models of a tariff kind ("A" air, "R" road, "E" express, "C" fractional;
-- "G" the surcharge sets), null for any other letter.
create function dbo.tabela_modelos_tarifa(tipo varchar)
returns regclass
language sql stable as $$
  select case upper(btrim(tipo))
           when 'A' then 'dbo.taraereamod'::regclass
           when 'R' then 'dbo.tarrodmod'::regclass
           when 'E' then 'dbo.tarexpressamod'::regclass
           when 'C' then 'dbo.tarcorreiomod'::regclass
           when 'G' then 'dbo.generalidade'::regclass
         end
$$;

-- The models of a client group for a tariff kind, in number order: `modelo` is the text the
-- services hub offers ("12 - DESCRIPTION"), `mod_tarifa` its number. Nothing for an unknown
-- kind or an empty group.
create function dbo.stored_pesquisa_tarifas(tipo varchar(1), sig_grupocliente varchar(3))
returns table (modelo varchar(100), mod_tarifa integer, descricao varchar(80))
language plpgsql stable as $$
declare
  tabela regclass := dbo.tabela_modelos_tarifa(stored_pesquisa_tarifas.tipo);
  descricao_modelo text := case when upper(btrim(stored_pesquisa_tarifas.tipo)) = 'G' then 'descricao'
                                else 'descricao_modelo' end;
begin
  if tabela is null or coalesce(btrim(stored_pesquisa_tarifas.sig_grupocliente), '') = '' then
    return;
  end if;
  return query execute format(
    'select (m.sequencia || '' - '' || m.%1$I)::varchar(100), m.sequencia, m.%1$I::varchar(80) '
    'from %2$s m where m.sig_grupocliente = $1 order by m.sequencia', descricao_modelo, tabela)
    using upper(btrim(stored_pesquisa_tarifas.sig_grupocliente));
end;
$$;

-- Whether model `modelo` of group `grupo` exists for the tariff kind `tipo` (true for a kind
-- whose models are not kept here).
create function dbo.existe_modelo_tarifa(tipo varchar, grupo varchar, modelo integer)
returns boolean
language plpgsql stable as $$
declare
  tabela regclass := dbo.tabela_modelos_tarifa(tipo);
  achado boolean;
begin
  if tabela is null then
    return true;
  end if;
  execute format('select exists (select 1 from %s m where m.sig_grupocliente = $1 and m.sequencia = $2)', tabela)
    into achado using upper(btrim(grupo)), modelo;
  return achado;
end;
$$;

-- Inserts ('I'), changes ('A') or deletes ('E') a service; `ret_id_servico` gives back its key
-- (a new one on insert). Texts are kept trimmed and in capitals; the description is required;
-- the tariff kind, group and model must name an existing client tariff model; limits are not
-- negative. Switches passed null stay null. The audit columns are stamped with the session's user
-- and the server's time; `notifica_embarque` is not touched.
create function dbo.stored_iae_servicos(
  tipo varchar(1), id_servico integer, cd_cnpj_cpf varchar(14), ds_servico varchar(255), tp_servico varchar(5),
  cd_servico varchar(15), exibir boolean, preemissao boolean, tx_emergencia boolean, tx_entrega boolean,
  tp_tarifa varchar(3), sig_tarifa varchar(3), mod_tarifa integer, recalc_nd_confrete boolean,
  tx_embalagem boolean, tx_outros boolean, tx_kmrodado boolean, loc_origem_capital boolean,
  loc_origem_interior boolean, loc_destino_capital boolean, loc_destino_interior boolean, loc_uf boolean,
  exibe_para_fatura boolean, permite_redespacho_via_sedex boolean, inout ret_id_servico integer,
  desativa_tx_emergencia boolean, trata_como_emergencia boolean, comissao_consiste_tx_emergencia boolean,
  consolida_taxas_por_coleta boolean, id_modal integer, exige_km_rodado boolean, inativo boolean,
  exige_qt_pecas boolean, exige_km_rodado_somente_interior boolean, exige_km_rodado_emergencia_interior boolean,
  id_tipo_carga integer, observacao_nd varchar(255), id_analise_resultado integer,
  tx_emergencia_somente_interior boolean, comissao_paga_vl_hot boolean, comissao_nao_critica_confrete boolean,
  tx_redespacho_inclusa_na_tarifa boolean, tp_aplicar_somente_feriados boolean, convencional_emergencial boolean,
  tp_fatura_servico_exclusivo boolean, limite_peso numeric(19,4), tp_ignora_documento_exigido boolean,
  exige_cte boolean, serie_nf varchar(3), cd_modal_cte varchar(2), exige_cubagem boolean, limite_km integer,
  tp_excecao_confrete boolean, tp_aplica_local_coleta boolean, id_embarque_tipo smallint)
language plpgsql as $$
declare
  linha dbo.servico;
  usuario varchar(15) := left(dbo.getusuariosessao(), 15);
begin
  if tipo = 'E' then
    delete from dbo.servico s where s.id_servico = stored_iae_servicos.id_servico;
    if not found then
      raise exception 'Serviço não cadastrado(a).';
    end if;
    ret_id_servico := stored_iae_servicos.id_servico;
    return;
  end if;
  if coalesce(tipo, '') not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end if;

  linha.cd_cnpj_cpf := nullif(btrim(stored_iae_servicos.cd_cnpj_cpf), '');
  linha.ds_servico := upper(btrim(stored_iae_servicos.ds_servico));
  linha.tp_servico := nullif(upper(btrim(stored_iae_servicos.tp_servico)), '');
  linha.cd_servico := nullif(upper(btrim(stored_iae_servicos.cd_servico)), '');
  linha.serie_nf := nullif(upper(btrim(stored_iae_servicos.serie_nf)), '');
  linha.observacao_nd := nullif(upper(btrim(stored_iae_servicos.observacao_nd)), '');
  linha.tp_tarifa := nullif(upper(btrim(stored_iae_servicos.tp_tarifa)), '');
  linha.sig_tarifa := nullif(upper(btrim(stored_iae_servicos.sig_tarifa)), '');
  linha.mod_tarifa := stored_iae_servicos.mod_tarifa;
  linha.cd_modal_cte := nullif(btrim(stored_iae_servicos.cd_modal_cte), '');
  if coalesce(linha.ds_servico, '') = '' then
    raise exception 'Informe a descrição do serviço.';
  end if;
  if linha.cd_cnpj_cpf is not null and not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = linha.cd_cnpj_cpf) then
    raise exception 'Cliente % não cadastrado.', linha.cd_cnpj_cpf;
  end if;
  if linha.tp_tarifa is not null and linha.tp_tarifa not in ('A', 'R', 'C', 'E', 'G') then
    raise exception 'Tipo de tarifa inválido: %.', linha.tp_tarifa;
  end if;
  if linha.tp_tarifa is not null and linha.mod_tarifa is not null
     and not dbo.existe_modelo_tarifa(linha.tp_tarifa, linha.sig_tarifa, linha.mod_tarifa) then
    raise exception 'Modelo % da tarifa não cadastrado para o grupo %.', linha.mod_tarifa, coalesce(linha.sig_tarifa, '');
  end if;
  if coalesce(stored_iae_servicos.limite_peso, 0) < 0 or coalesce(stored_iae_servicos.limite_km, 0) < 0 then
    raise exception 'O peso limite e o KM limite não podem ser negativos.';
  end if;

  if tipo = 'I' then
    insert into dbo.servico as s (
      cd_cnpj_cpf, ds_servico, tp_servico, cd_servico, serie_nf, inativo, tp_tarifa, sig_tarifa, mod_tarifa,
      id_modal, id_analise_resultado, cd_modal_cte, id_embarque_tipo, observacao_nd, limite_peso, limite_km,
      id_tipo_carga, exibir, preemissao, recalc_nd_confrete, exibe_para_fatura, tx_entrega, exige_qt_pecas,
      comissao_paga_vl_hot, convencional_emergencial, tx_kmrodado, tx_emergencia, desativa_tx_emergencia,
      trata_como_emergencia, tx_embalagem, tx_outros, permite_redespacho_via_sedex, comissao_nao_critica_confrete,
      tp_fatura_servico_exclusivo, exige_km_rodado, loc_uf, loc_origem_capital, loc_origem_interior,
      loc_destino_capital, loc_destino_interior, comissao_consiste_tx_emergencia, tx_redespacho_inclusa_na_tarifa,
      tp_ignora_documento_exigido, consolida_taxas_por_coleta, exige_km_rodado_somente_interior,
      exige_km_rodado_emergencia_interior, tx_emergencia_somente_interior, tp_aplicar_somente_feriados, exige_cte,
      exige_cubagem, tp_excecao_confrete, tp_aplica_local_coleta, usua_inclusao, dt_inclusao)
    values (
      linha.cd_cnpj_cpf, linha.ds_servico, linha.tp_servico, linha.cd_servico, linha.serie_nf,
      coalesce(stored_iae_servicos.inativo, false), linha.tp_tarifa, linha.sig_tarifa, linha.mod_tarifa,
      stored_iae_servicos.id_modal, stored_iae_servicos.id_analise_resultado, linha.cd_modal_cte,
      stored_iae_servicos.id_embarque_tipo, linha.observacao_nd, stored_iae_servicos.limite_peso,
      stored_iae_servicos.limite_km, stored_iae_servicos.id_tipo_carga, stored_iae_servicos.exibir,
      stored_iae_servicos.preemissao, stored_iae_servicos.recalc_nd_confrete, stored_iae_servicos.exibe_para_fatura,
      stored_iae_servicos.tx_entrega, stored_iae_servicos.exige_qt_pecas, stored_iae_servicos.comissao_paga_vl_hot,
      stored_iae_servicos.convencional_emergencial, stored_iae_servicos.tx_kmrodado,
      stored_iae_servicos.tx_emergencia, stored_iae_servicos.desativa_tx_emergencia,
      stored_iae_servicos.trata_como_emergencia, stored_iae_servicos.tx_embalagem, stored_iae_servicos.tx_outros,
      stored_iae_servicos.permite_redespacho_via_sedex, stored_iae_servicos.comissao_nao_critica_confrete,
      stored_iae_servicos.tp_fatura_servico_exclusivo, stored_iae_servicos.exige_km_rodado,
      stored_iae_servicos.loc_uf, stored_iae_servicos.loc_origem_capital, stored_iae_servicos.loc_origem_interior,
      stored_iae_servicos.loc_destino_capital, stored_iae_servicos.loc_destino_interior,
      stored_iae_servicos.comissao_consiste_tx_emergencia, stored_iae_servicos.tx_redespacho_inclusa_na_tarifa,
      stored_iae_servicos.tp_ignora_documento_exigido, stored_iae_servicos.consolida_taxas_por_coleta,
      stored_iae_servicos.exige_km_rodado_somente_interior, stored_iae_servicos.exige_km_rodado_emergencia_interior,
      stored_iae_servicos.tx_emergencia_somente_interior, stored_iae_servicos.tp_aplicar_somente_feriados,
      stored_iae_servicos.exige_cte, stored_iae_servicos.exige_cubagem, stored_iae_servicos.tp_excecao_confrete,
      stored_iae_servicos.tp_aplica_local_coleta, usuario, localtimestamp)
    returning s.id_servico into ret_id_servico;
    return;
  end if;

  update dbo.servico s set
    cd_cnpj_cpf = linha.cd_cnpj_cpf, ds_servico = linha.ds_servico, tp_servico = linha.tp_servico,
    cd_servico = linha.cd_servico, serie_nf = linha.serie_nf, inativo = coalesce(stored_iae_servicos.inativo, false),
    tp_tarifa = linha.tp_tarifa, sig_tarifa = linha.sig_tarifa, mod_tarifa = linha.mod_tarifa,
    id_modal = stored_iae_servicos.id_modal, id_analise_resultado = stored_iae_servicos.id_analise_resultado,
    cd_modal_cte = linha.cd_modal_cte, id_embarque_tipo = stored_iae_servicos.id_embarque_tipo,
    observacao_nd = linha.observacao_nd, limite_peso = stored_iae_servicos.limite_peso,
    limite_km = stored_iae_servicos.limite_km, id_tipo_carga = stored_iae_servicos.id_tipo_carga,
    exibir = stored_iae_servicos.exibir, preemissao = stored_iae_servicos.preemissao,
    recalc_nd_confrete = stored_iae_servicos.recalc_nd_confrete,
    exibe_para_fatura = stored_iae_servicos.exibe_para_fatura, tx_entrega = stored_iae_servicos.tx_entrega,
    exige_qt_pecas = stored_iae_servicos.exige_qt_pecas, comissao_paga_vl_hot = stored_iae_servicos.comissao_paga_vl_hot,
    convencional_emergencial = stored_iae_servicos.convencional_emergencial,
    tx_kmrodado = stored_iae_servicos.tx_kmrodado, tx_emergencia = stored_iae_servicos.tx_emergencia,
    desativa_tx_emergencia = stored_iae_servicos.desativa_tx_emergencia,
    trata_como_emergencia = stored_iae_servicos.trata_como_emergencia,
    tx_embalagem = stored_iae_servicos.tx_embalagem, tx_outros = stored_iae_servicos.tx_outros,
    permite_redespacho_via_sedex = stored_iae_servicos.permite_redespacho_via_sedex,
    comissao_nao_critica_confrete = stored_iae_servicos.comissao_nao_critica_confrete,
    tp_fatura_servico_exclusivo = stored_iae_servicos.tp_fatura_servico_exclusivo,
    exige_km_rodado = stored_iae_servicos.exige_km_rodado, loc_uf = stored_iae_servicos.loc_uf,
    loc_origem_capital = stored_iae_servicos.loc_origem_capital,
    loc_origem_interior = stored_iae_servicos.loc_origem_interior,
    loc_destino_capital = stored_iae_servicos.loc_destino_capital,
    loc_destino_interior = stored_iae_servicos.loc_destino_interior,
    comissao_consiste_tx_emergencia = stored_iae_servicos.comissao_consiste_tx_emergencia,
    tx_redespacho_inclusa_na_tarifa = stored_iae_servicos.tx_redespacho_inclusa_na_tarifa,
    tp_ignora_documento_exigido = stored_iae_servicos.tp_ignora_documento_exigido,
    consolida_taxas_por_coleta = stored_iae_servicos.consolida_taxas_por_coleta,
    exige_km_rodado_somente_interior = stored_iae_servicos.exige_km_rodado_somente_interior,
    exige_km_rodado_emergencia_interior = stored_iae_servicos.exige_km_rodado_emergencia_interior,
    tx_emergencia_somente_interior = stored_iae_servicos.tx_emergencia_somente_interior,
    tp_aplicar_somente_feriados = stored_iae_servicos.tp_aplicar_somente_feriados,
    exige_cte = stored_iae_servicos.exige_cte, exige_cubagem = stored_iae_servicos.exige_cubagem,
    tp_excecao_confrete = stored_iae_servicos.tp_excecao_confrete,
    tp_aplica_local_coleta = stored_iae_servicos.tp_aplica_local_coleta,
    usua_alteracao = usuario, dt_alteracao = localtimestamp
  where s.id_servico = stored_iae_servicos.id_servico;
  if not found then
    raise exception 'Serviço não cadastrado(a).';
  end if;
  ret_id_servico := stored_iae_servicos.id_servico;
end;
$$;

-- The tables that hold a service's configuration: every table whose single-column foreign key
-- to dbo.servico deletes its rows with the service (contents, filters, city rows, surcharge
-- models ... of the service). `coluna` is that key column.
create function dbo.satelites_servico()
returns table (tabela regclass, coluna name)
language sql stable as $$
  select c.conrelid::regclass, a.attname
    from pg_constraint c
    join pg_attribute a on a.attrelid = c.conrelid and a.attnum = c.conkey[1]
   where c.contype = 'f' and c.confrelid = 'dbo.servico'::regclass and c.confdeltype = 'c'
     and cardinality(c.conkey) = 1
   order by c.conrelid::regclass::text
$$;

-- Copies ('I', the only action) the configuration of service `ori_id_servico` of client
-- `ori_cod_cnpj_cpf` to service `des_id_servico` of client `des_cod_cnpj_cpf`: the rows of every
-- satellite table (dbo.satelites_servico) of the origin are inserted again for the destination,
-- with new keys where the table gives them. Both services must exist and belong to the clients
-- named, and must differ. Raises on any failure; the caller's transaction then keeps nothing.
create function dbo.stored_copia_configuracao_servicos(tipo varchar(1), ori_cod_cnpj_cpf varchar(14),
                                                       ori_id_servico integer, des_cod_cnpj_cpf varchar(14),
                                                       des_id_servico integer)
returns void
language plpgsql as $$
declare
  satelite record;
  colunas text;
begin
  if coalesce(tipo, '') <> 'I' then
    raise exception 'Tipo de operação inválido: %.', coalesce(tipo, '');
  end if;
  if not exists (select 1 from dbo.servico s where s.id_servico = ori_id_servico
                    and s.cd_cnpj_cpf is not distinct from nullif(btrim(ori_cod_cnpj_cpf), '')) then
    raise exception 'Serviço de origem % não cadastrado para o cliente %.', ori_id_servico, coalesce(ori_cod_cnpj_cpf, '');
  end if;
  if not exists (select 1 from dbo.servico s where s.id_servico = des_id_servico
                    and s.cd_cnpj_cpf is not distinct from nullif(btrim(des_cod_cnpj_cpf), '')) then
    raise exception 'Serviço de destino % não cadastrado para o cliente %.', des_id_servico, coalesce(des_cod_cnpj_cpf, '');
  end if;
  if ori_id_servico = des_id_servico then
    raise exception 'O serviço de origem e o de destino da cópia são o mesmo.';
  end if;

  for satelite in select * from dbo.satelites_servico() loop
    select string_agg(quote_ident(a.attname), ', ' order by a.attnum)
      into colunas
      from pg_attribute a
      left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum
     where a.attrelid = satelite.tabela and a.attnum > 0 and not a.attisdropped
       and a.attname <> satelite.coluna and a.attidentity = '' and a.attgenerated = ''
       and coalesce(pg_get_expr(d.adbin, d.adrelid), '') not like 'nextval(%';
    execute format('insert into %1$s (%2$I%3$s) select $2%3$s from %1$s where %2$I = $1',
                   satelite.tabela, satelite.coluna, coalesce(', ' || colunas, ''))
      using ori_id_servico, des_id_servico;
  end loop;
end;
$$;
