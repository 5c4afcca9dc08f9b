-- Reversal of a minuta: the row is locked and the refusals of the screen are asked again on
-- it (another clerk may have invoiced, cancelled or shipped it meanwhile), the reason must be
-- given, and the identified user (any company group) must hold the right "Extornar Minuta" of
-- the minuta screen, checked with the counted password tries of dbo.stored_autoriza. Accepted:
-- status "C", the reason and the user written, the note marked as completely saved. The answer
-- is the refusal's text, empty when the minuta was reversed.
create function dbo.stored_estorna_minuta(cod_grupoempresa integer, numero_nd integer, motivo varchar(60),
                                          grupo_usuario integer, usuario varchar(10), senha varchar(10),
                                          out ret_msg varchar(255))
language plpgsql as $$
declare
  nota dbo.nota_despacho;
  conta constant varchar := upper(left(btrim(coalesce(stored_estorna_minuta.usuario, '')), 10));
begin
  ret_msg := '';
  select * into nota from dbo.nota_despacho n
   where n.cod_grupoempresa = stored_estorna_minuta.cod_grupoempresa and n.numero_nd = stored_estorna_minuta.numero_nd
     for update;
  if not found then
    ret_msg := 'Nota de Despacho não cadastrada.';
  elsif nota.ext_cod_fatura is not null then
    ret_msg := 'Impossível Extornar. A Nota de Despacho está Faturada.' || chr(13) || 'Nº. da Fatura: '
               || nota.ext_cod_fatura;
  elsif nota.status = 'C' then
    ret_msg := 'Impossível Extornar. Nota de Despacho já Cancelada.';
  elsif nota.status = 'A' then
    ret_msg := 'Impossível Extornar. Nota de Despacho consta em AWB.';
  elsif nota.cortesia = 'S' then
    ret_msg := 'Impossível Extornar. A Nota de Despacho é uma Cortesia.';
  elsif coalesce(nota.status, '') <> 'L' then
    ret_msg := 'Impossível Extornar. A Nota de Despacho não esta liberada.';
  elsif btrim(coalesce(motivo, '')) = '' then
    ret_msg := 'Informe o motivo do Estorno.';
  elsif grupo_usuario is null or conta = '' then
    ret_msg := 'Identifique-se.';
  elsif not dbo.stored_autoriza(grupo_usuario, conta, senha, 'OPERACIONAL', 'Operação', 'Lançamento de Minutas',
                                'Extornar Minuta', 'Estorno da minuta ' || dbo.chave_nd_texto(nota.cod_grupoempresa,
                                nota.numero_nd) || ': ' || btrim(motivo), null, null) then
    ret_msg := 'Usuário, senha ou permissão "Extornar Minuta" inválidos.';
  end if;
  if ret_msg <> '' then
    return;
  end if;
  update dbo.nota_despacho n
     set status = 'C', cancel_motivo = left(btrim(motivo), 60), cancel_usua = conta, status_transacao = 'OK'
   where n.cod_grupoempresa = nota.cod_grupoempresa and n.numero_nd = nota.numero_nd;
end;
$$;

-- The airport code of the client's city and, when the city has one, its second airport code.
create function dbo.siglas_aereas_cliente(cnpj_cpf varchar(14), out retaerea varchar(3), out retaerea_aux varchar(3))
language sql stable as $$
  select d.sig_siglaaerea, d.sig_siglaaereaaux
    from dbo.cliente c
    join dbo.cidade d on d.codigo = c.cod_cidade
   where c.codigo_cnpj_cpf = btrim($1)
$$;

-- The save of a minuta, whole, in one call: the header through the dispatch note's record
-- procedure (a change only over the stored version the clerk began from, `versao_registro` of
-- `linha`), the save marked "ERRO", the old NF and cubage rows removed, the rows of `cubagens`
-- and `notas` written (JSON arrays of objects named by the rows' columns), the mark "OK" and,
-- when `coleta_realizada` is given, the linked pick-up closed at that time. A refusal leaves
-- nothing of it written and comes back in ret_msg, with its kind in tipo_msg: 'E' a stop, 'I' an
-- information, 'A' a warning. retornagrupo and retornanumero_nd give the saved minuta's key.
create function dbo.stored_grava_minuta(tipo varchar(1), linha jsonb, cubagens jsonb, notas jsonb,
                                        coleta_realizada timestamp, out retornagrupo integer,
                                        out retornanumero_nd integer, out ret_msg varchar(255),
                                        out tipo_msg varchar(1))
language plpgsql as $$
declare
  grupo integer := (linha->>'cod_grupoempresa')::integer;
  numero integer := (linha->>'numero_nd')::integer;
  grupo_coleta integer := (linha->>'cod_grupoempresa_coleta')::integer;
  coleta_numero integer := (linha->>'cod_coleta')::integer;
  cabecalho record;
  recusa varchar(255);
begin
  ret_msg := '';
  tipo_msg := '';
  if tipo not in ('I', 'A') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  begin
    if tipo = 'A' then
      begin
        perform dbo.trava_nota_despacho(grupo, numero);
        perform dbo.confere_versao_nd(grupo, numero, linha->>'versao_registro');
      exception when raise_exception then
        raise exception using errcode = 'KMN01', message = sqlerrm, hint = 'A';
      end;
    end if;
    select h.retornagrupo, h.retornanumero_nd, h.ret_msg into cabecalho
      from dbo.stored_iae_nota_despacho(tipo => tipo, linha => linha, acao_web => 'N', retornagrupo => grupo,
             retornanumero_nd => numero, id_prefixo => (linha->>'id_prefixo')::integer,
             tp_produto_perigoso => (linha->>'tp_produto_perigoso')::boolean,
             embalagem_calc => (linha->>'embalagem_calc')::varchar,
             embalagem_valor => (linha->>'embalagem_valor')::numeric,
             nr_docto_inf => (linha->>'nr_docto_inf')::varchar,
             peso_real_inf => (linha->>'peso_real_inf')::double precision,
             peso_cubado_inf => (linha->>'peso_cubado_inf')::double precision,
             qt_volumes_inf => (linha->>'qt_volumes_inf')::integer,
             total_frete_inf => (linha->>'total_frete_inf')::double precision) h;
    if btrim(coalesce(cabecalho.ret_msg, '')) <> '' then
      raise exception using errcode = 'KMN01', message = btrim(cabecalho.ret_msg), hint = 'E';
    end if;
    retornagrupo := cabecalho.retornagrupo;
    retornanumero_nd := cabecalho.retornanumero_nd;
    perform dbo.stored_iae_nota_despacho_transacao(retornagrupo, retornanumero_nd, 'ERRO');
    perform dbo.stored_exclui_detalhes_nd(retornagrupo, retornanumero_nd);
    perform dbo.grava_cubagens_nd(retornagrupo, retornanumero_nd, cubagens);
    recusa := dbo.grava_notas_fiscais_nd(retornagrupo, retornanumero_nd, notas);
    if recusa <> '' then
      raise exception using errcode = 'KMN01', message = recusa, hint = 'I';
    end if;
    perform dbo.stored_iae_nota_despacho_transacao(retornagrupo, retornanumero_nd, 'OK');
    if coleta_realizada is not null and coleta_numero is not null then
      if exists (select 1 from dbo.coleta c where c.cod_grupoempresa = grupo_coleta and c.numero_coleta = coleta_numero
                                              and c.status = 'C') then
        raise exception using errcode = 'KMN01', message = 'Coleta Cancelada.', hint = 'A';
      end if;
      recusa := btrim(coalesce(dbo.stored_atualiza_coleta_data_hora_realizada_ext(grupo_coleta, coleta_numero,
                                                                                  coleta_realizada, null), ''));
      if recusa <> '' then
        raise exception using errcode = 'KMN01', message = recusa, hint = 'E';
      end if;
      perform dbo.realiza_coleta_nd(grupo_coleta, coleta_numero, coleta_realizada);
    end if;
  exception when sqlstate 'KMN01' then
    get stacked diagnostics ret_msg = message_text, tipo_msg = pg_exception_hint;
    retornagrupo := null;
    retornanumero_nd := null;
  end;
end;
$$;
