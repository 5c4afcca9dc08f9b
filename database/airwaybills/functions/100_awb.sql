-- The waybill record: who may change a delivered waybill, the existence check, the record
-- procedure and the answers of the save's side steps.

-- Whether this session may change a delivered waybill (its record, its dispatch notes, its
-- reversal): the right "Altera AWB Entregue" of Operação > Lançamento AWB; the owner and
-- administrators pass.
create function dbo.awb_permite_entregue()
returns boolean
language plpgsql stable as $$
declare
  quem record;
begin
  if dbo.sessao_privilegiada() then
    return true;
  end if;
  select * into quem from dbo.identidade_sessao();
  return quem.usuario is not null
     and dbo.getacessonivelmenu(quem.cod_grupoempresa, quem.usuario, 'Operacional', 'Operação',
                                'Lançamento AWB', 'Altera AWB Entregue') = 'S';
end $$;

-- Whether a cancelled or delivered waybill may be opened for recalculation: only a carrier
-- invoice asks for it, so a waybill charged by an item of a carrier invoice not yet paid may.
create function dbo.permiterecalcularawb(transp varchar(3), awb varchar(20))
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.faturaciaitem i
                   join dbo.faturacia f on f.sig_transportadora = i.sig_transportadora and f.fatura = i.fatura
                  where i.sig_transportadora = upper(btrim($1)) and i.num_awb = btrim($2) and f.status <> 'P')
$$;

-- The carrier invoice a waybill sits on: the invoice of its newest item (a waybill charged
-- twice is a duplicate the invoice check shows); none when no invoice charges it.
create function dbo.getawbfaturacia(transp varchar(3), awb varchar(20))
returns varchar
language sql stable as $$
  select i.fatura::varchar
    from dbo.faturaciaitem i
   where i.sig_transportadora = upper(btrim($1)) and i.num_awb = btrim($2)
   order by i.dt_inclusao desc, i.fatura desc
   limit 1
$$;

-- Whether the save must recalculate the waybill for a carrier invoice item ("S") before storing
-- it: an item of a carrier invoice not yet paid charges the waybill and its calculated value is
-- missing or no longer the waybill's total `valor_awb` (the item or the waybill changed since the
-- last check). "N" otherwise.
create function dbo.stored_awb_verifica_alteracao_faturaciaitem(sig_transportadora varchar(3), num_awb varchar(20),
                                                                valor_awb numeric(19,4), usuario varchar(10),
                                                                out ret_ok varchar(1))
language sql stable as $$
  select case when exists (
           select 1 from dbo.faturaciaitem i
             join dbo.faturacia f on f.sig_transportadora = i.sig_transportadora and f.fatura = i.fatura
            where i.sig_transportadora = upper(btrim($1)) and i.num_awb = btrim($2) and f.status <> 'P'
              and i.valor_calc is distinct from $3)
         then 'S' else 'N' end::varchar
$$;

-- Whether the waybill may be stored without a vehicle plate ("S"): a road carrier's waybill
-- needs the plate and the driver's CPF ("N" while either is missing).
create function dbo.stored_awb_verifica_exigeplaca(sig_transportadora varchar(3), num_awb varchar(20),
                                                   sig_origem varchar(3), out ret_ok varchar(1))
language sql stable as $$
  select case when t.tipo_transp = 'R'
                and (coalesce(btrim(a.placa_veiculo), '') = '' or coalesce(btrim(a.cpf_motorista), '') = '')
              then 'N' else 'S' end::varchar
    from dbo.transportadora t
    left join dbo.awb a on a.sig_transportadora = t.sigla and a.awb = btrim($2)
   where t.sigla = upper(btrim($1))
$$;

-- Whether the carrier is also an agent (its sigla is an agent's).
create function dbo.isagente(sig_transportadora varchar(3))
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.agente g where g.sigla = upper(btrim($1)))
$$;

-- The description of the waybill's airline service; none when the service id names another
-- airline's service (the waybill flies with its own airline only).
create function dbo.getdsservicoawb(sig_transportadora varchar(3), awb varchar(20))
returns varchar
language sql stable as $$
  select coalesce(e.ds_servicotransp, e.ds_servico)::varchar
    from dbo.awb a
    join dbo.tarawbexpressavarig e on e.id_servicotransp = a.id_servico
                                  and e.sig_transportadora = a.sig_transportadora
   where a.sig_transportadora = $1 and a.awb = $2
$$;

-- Whether the waybill exists ("SIM"/"NÃO") and whether its carrier is a road carrier.
create function dbo.stored_fk_awb(awb varchar(20), sig_transportadora varchar(3), out retorna varchar(3),
                                  out transp_rod boolean)
language sql stable as $$
  select case when exists (select 1 from dbo.awb a where a.awb = btrim($1) and a.sig_transportadora = upper(btrim($2)))
              then 'SIM' else 'NÃO' end::varchar,
         coalesce((select t.tipo_transp = 'R' from dbo.transportadora t where t.sigla = upper(btrim($2))), false)
$$;

-- Whether a carrier exists ("SIM"/"NÃO"), its type, whether it takes priority cargo and the
-- lengths its waybill numbers may have (0: no rule).
create function dbo.stored_fk_transportadora(sigla varchar(3), out retorna varchar(3), out tipo_transp varchar(1),
                                             out qt_digitos_confrete integer, out qt_digitos_confrete_ext integer,
                                             out qt_digitos_confrete_requisicao integer, out carga_prioritaria boolean)
language sql stable as $$
  select coalesce(max('SIM'), 'NÃO')::varchar, max(t.tipo_transp)::varchar, coalesce(max(t.qt_digitos_confrete), 0),
         coalesce(max(t.qt_digitos_confrete_ext), 0), coalesce(max(t.qt_digitos_confrete_requisicao), 0),
         coalesce(bool_or(t.carga_prioritaria), false)
    from dbo.transportadora t where t.sigla = upper(btrim($1))
$$;

-- The length rule of a waybill number for its carrier: the message that refuses it, null when
-- it is accepted. A waybill ("A") has the carrier's count or its extended count; a requisition
-- ("R") has the requisition count while inserted ("I") and one digit more once stored, when the
-- number carries its check digit. A count of 0 is no rule. The screen and the record procedure
-- both ask here.
create function dbo.awb_confere_digitos(sigla varchar(3), tp_awb varchar(1), numero varchar(20), acao varchar(1))
returns varchar language sql stable as $$
  select case
           when coalesce($2, 'A') = 'R' then
             case when coalesce(t.qt_digitos_confrete_requisicao, 0) = 0
                    or length(btrim(coalesce($3, ''))) = t.qt_digitos_confrete_requisicao + case when $4 = 'I' then 0 else 1 end
                  then null else 'Quantidade de dígitos da Requisição não conferem com a companhia.' end
           else
             case when coalesce(t.qt_digitos_confrete, 0) = 0
                    or length(btrim(coalesce($3, ''))) in (t.qt_digitos_confrete, coalesce(t.qt_digitos_confrete_ext, -1))
                  then null else 'Quantidade de dígitos do AWB não conferem com a companhia.' end
         end::varchar
    from dbo.transportadora t where t.sigla = upper(btrim($1))
$$;

-- Puts a liberated waybill in transit ("T"), as the co-freight-only save and the print do; any
-- other status stays. Refuses (in retmsg) a waybill that does not exist or is cancelled.
create function dbo.stored_status_awb_transito(awb varchar(20), sig_transportadora varchar(3), out retmsg varchar(255))
language plpgsql as $$
declare
  atual varchar(1);
begin
  select a.status into atual from dbo.awb a
   where a.awb = btrim(stored_status_awb_transito.awb) and a.sig_transportadora = upper(btrim(stored_status_awb_transito.sig_transportadora))
     for update;
  if not found then
    retmsg := 'AWB não encontrado.';
  elsif atual = 'C' then
    retmsg := 'Impossível colocar em trânsito. O AWB esta Cancelado.';
  else
    update dbo.awb a set status = 'T'
     where a.awb = btrim(stored_status_awb_transito.awb) and a.sig_transportadora = upper(btrim(stored_status_awb_transito.sig_transportadora))
       and a.status = 'L';
    retmsg := null;
  end if;
end $$;

-- The count of dispatch notes and their NF total, kept on the waybill by every item change;
-- answers the sums of its notes as stored_calcula_nds_awb does (all null without notes), from
-- the same read. PL/pgSQL so that a session plans its statements once, not at every item.
create function dbo.awb_atualiza_totais(transp varchar(3), numero varchar(20),
                                        out total_volume numeric(19,4), out total_peso_real numeric(19,4),
                                        out total_peso_taxado numeric(19,4), out total_valor_frete numeric(19,4),
                                        out total_peso_cubado numeric(19,4))
language plpgsql as $$
declare
  qtde integer;
  vlnf numeric(19,4);
begin
  select count(*)::integer, coalesce(sum(n.valor_tot_nota_fiscal), 0), sum(n.quant_tot_volume),
         sum(n.quant_tot_pesoreal), sum(n.quant_tot_pesotaxado), sum(n.valor_tot_frete_nd), sum(n.quant_tot_pesocubado)
    into qtde, vlnf, total_volume, total_peso_real, total_peso_taxado, total_valor_frete, total_peso_cubado
    from dbo.awb_nds i
    join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
   where i.sig_transportadora = transp and i.sig_awb = numero;
  update dbo.awb a set qtde_nds = qtde, vltotnf = vlnf
   where a.sig_transportadora = transp and a.awb = numero;
end $$;

-- Inserts ("I") or changes ("A") a waybill from its row (`linha`, the record as JSON). Refusals
-- come back in `ret_msg` and write nothing: an unknown carrier or airport, a number that is not
-- the carrier's count of digits, a waybill that exists already (insert) or no longer (change), a
-- change made by another session since `versao` was read, and the change of a cancelled or
-- delivered waybill by a session without the right. The origin and destination city ids come
-- from the airports; `ret_somente_autorizado` tells that the content boards only under
-- authorisation (dangerous goods). The flight, manifest, CT-e, commission and stamp columns
-- belong to other processes and are kept as stored.
create function dbo.stored_iae_awb(
  tipo varchar(1), linha jsonb, acao_web varchar(1) default null, versao varchar(20) default null,
  inout valor_calc_faturacia numeric(19,4) default null, inout pad_cub_cia varchar(3) default null,
  inout id_cidade_orig integer default null, inout id_cidade_dest integer default null,
  out retornaawb varchar(20), out retornasigtransportadora varchar(3), out ret_msg varchar(255),
  out ret_somente_autorizado boolean)
language plpgsql as $$
declare
  registro dbo.awb;
  atual dbo.awb;
  versao_atual varchar;
  carrier dbo.transportadora;
  usuario varchar := dbo.getusuariosessao();
  colunas text;
begin
  ret_somente_autorizado := false;
  if tipo not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  registro := jsonb_populate_record(null::dbo.awb, coalesce(linha, '{}'));
  registro.awb := btrim(registro.awb);
  registro.sig_transportadora := upper(btrim(registro.sig_transportadora));
  registro.sig_origem := upper(btrim(registro.sig_origem));
  registro.sig_destino := upper(btrim(registro.sig_destino));
  select * into carrier from dbo.transportadora t where t.sigla = registro.sig_transportadora;
  if not found then
    ret_msg := 'Transportadora não Existe.';
    return;
  end if;
  if coalesce(registro.awb, '') !~ '^[0-9]+$' then
    ret_msg := 'O número do AWB deve ter apenas dígitos.';
    return;
  end if;
  ret_msg := dbo.awb_confere_digitos(carrier.sigla, registro.tp_awb, registro.awb, tipo);
  if ret_msg is not null then
    return;
  end if;
  select s.cod_cidade into id_cidade_orig from dbo.siglaaerea s where s.sigla = registro.sig_origem;
  if not found then
    ret_msg := 'Sigla Aérea de Origem não Existe.';
    return;
  end if;
  select s.cod_cidade into id_cidade_dest from dbo.siglaaerea s where s.sigla = registro.sig_destino;
  if not found then
    ret_msg := 'Sigla Aérea de Destino não Existe.';
    return;
  end if;
  if coalesce(btrim(registro.conteudo), '') = '' or coalesce(btrim(registro.embalagem), '') = '' then
    ret_msg := 'Informe o conteúdo e a embalagem do AWB.';
    return;
  end if;
  registro.id_cidade_orig := id_cidade_orig;
  registro.id_cidade_dest := id_cidade_dest;
  registro.pad_cub_cia := stored_iae_awb.pad_cub_cia;
  registro.valor_calc_faturacia := stored_iae_awb.valor_calc_faturacia;
  registro.acao_web := coalesce(stored_iae_awb.acao_web, registro.acao_web, 'N');
  registro.tipo_fj := coalesce(registro.tipo_fj, 'F');

  if tipo = 'I' then
    if exists (select 1 from dbo.awb a where a.sig_transportadora = registro.sig_transportadora and a.awb = registro.awb) then
      ret_msg := format('AWB %s da transportadora %s já cadastrado.', registro.awb, registro.sig_transportadora);
      return;
    end if;
    registro.status := 'L';
    registro.emissor := dbo.usuario_carimbo(registro.emissor);
    registro.dh_inclusao := localtimestamp(0);
    registro.qtde_nds := 0;
    registro.vltotnf := 0;
    -- Columns left empty take their defaults.
    select string_agg(quote_ident(k), ', ') into colunas
      from jsonb_object_keys(jsonb_strip_nulls(to_jsonb(registro))) k;
    begin
      execute format('insert into dbo.awb (%1$s) select %1$s from jsonb_populate_record(null::dbo.awb, $1)', colunas)
        using to_jsonb(registro);
    exception when unique_violation then
      ret_msg := format('AWB %s da transportadora %s já cadastrado.', registro.awb, registro.sig_transportadora);
      return;
    end;
  else
    select a.* into atual from dbo.awb a
     where a.sig_transportadora = registro.sig_transportadora and a.awb = registro.awb
       for update;
    if not found then
      ret_msg := format('AWB %s da transportadora %s não cadastrado.', registro.awb, registro.sig_transportadora);
      return;
    end if;
    select a.xmin::text into versao_atual from dbo.awb a
     where a.sig_transportadora = registro.sig_transportadora and a.awb = registro.awb;
    if versao is not null and versao <> versao_atual then
      ret_msg := 'O AWB foi alterado por outro usuário depois de aberto. Pesquise-o novamente antes de alterar.';
      return;
    end if;
    if atual.status = 'C' and not dbo.permiterecalcularawb(atual.sig_transportadora, atual.awb)
       and coalesce(registro.status, '') <> 'C' then
      ret_msg := 'Impossível Alterar. O AWB esta Cancelado.';
      return;
    end if;
    if atual.status = 'E' and not dbo.awb_permite_entregue()
       and not dbo.permiterecalcularawb(atual.sig_transportadora, atual.awb) then
      ret_msg := 'Impossível Alterar. O AWB já foi Entregue.';
      return;
    end if;
    registro.ds_useralteracao := left(usuario, 10);
    registro.dh_alteracao := localtimestamp(0);
    -- A column that may not be empty keeps its stored value when the row leaves it empty.
    select string_agg(format(case when a.attnotnull then '%1$I = coalesce(n.%1$I, t.%1$I)' else '%1$I = n.%1$I' end,
                             a.attname), ', ' order by a.attnum) into colunas
      from pg_attribute a
     where a.attrelid = 'dbo.awb'::regclass and a.attnum > 0 and not a.attisdropped
       and a.attname not in ('awb', 'sig_transportadora', 'status', 'emissor', 'qtdevol_embarcado', 'voo',
                             'data_previsao_voo', 'data_chegada_voo', 'via_voo', 'obs_voo', 'atualizar',
                             'envio_companhia', 'qtde_nds', 'dh_inclusao', 'vltotnf', 'ds_usercancelamento',
                             'dh_cancelamento', 'ds_userbaixa', 'dh_baixa', 'numero_seq_rol', 'cod_grp_emp_rol',
                             'numero_item_rol', 'ds_resp_retirada', 'data_chegada_origem', 'dh_envio_ini',
                             'dh_envio_fim', 'odometro', 'dh_confirmacao_embarque', 'dh_retirada_cia',
                             'dh_chegada_korvelta', 'ref_awb', 'dt_para_comissao', 'usua_dt_para_comissao',
                             'dt_para_comissao_acao', 'tp_embarque_ambos', 'peso_cte', 'valor_declarado_cte',
                             'qtdevolumes_cte', 'cd_mdfe');
    execute format('update dbo.awb t set %s from jsonb_populate_record(null::dbo.awb, $1) n '
                   'where t.sig_transportadora = $2 and t.awb = $3', colunas)
      using to_jsonb(registro), registro.sig_transportadora, registro.awb;
  end if;

  retornaawb := registro.awb;
  retornasigtransportadora := registro.sig_transportadora;
  ret_msg := null;
  ret_somente_autorizado := coalesce((select c.tp_produto_perigoso from dbo.conteudo c
                                       where upper(c.ds_conteudo) = upper(btrim(registro.conteudo))), false);
end $$;
