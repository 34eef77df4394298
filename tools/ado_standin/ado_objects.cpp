// Connection, Recordset, Fields and Field of the ADO stand-in.
#include "ado_objects.h"

#include "dispatch_object.h"
#include "standin_fixture.h"

#include <memory>

namespace ado_standin {

namespace {

constexpr long kSchemaTables = 20;      // adSchemaTables
constexpr long kCursorUnspecified = -1;  // adOpenUnspecified: forward-only
constexpr long kOpenForwardOnly = 0;    // adOpenForwardOnly

// No AddRef is made here, so the reference the caller already holds moves into the returned
// VARIANT.
VARIANT Object(IDispatch* object) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = object;  // the reference passes to the caller
    return v;
}

VARIANT Flag(bool value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// What a recordset reads, shared with its Fields and Field objects.
struct Rows {
    bool open = false;
    std::vector<std::wstring> columns;
    std::vector<std::vector<FixtureValue>> rows;
    std::size_t position = 0;

    bool AtEnd() const { return position >= rows.size(); }
};

// Connection ------------------------------------------------------------------------------

enum ConnectionMember : DISPID { kConnectionOpen = 1, kOpenSchema, kExecute, kConnectionClose };

const std::vector<Member> kConnectionMembers = {
    // Open([ConnectionString = ""], [UserID = ""], [Password = ""], [Options = adConnectUnspecified])
    {L"Open", kConnectionOpen, MemberKind::Method,
     {{VT_BSTR, true, 0}, {VT_BSTR, true, 0}, {VT_BSTR, true, 0}, {VT_I4, true, -1}}},
    // OpenSchema(Schema, [Restrictions], [SchemaID]) As Recordset
    {L"OpenSchema", kOpenSchema, MemberKind::Method, {{VT_I4, false, 0}, {VT_VARIANT, true, 0}, {VT_VARIANT, true, 0}}},
    // Execute(CommandText, [RecordsAffected], [Options = -1]) As Recordset
    {L"Execute", kExecute, MemberKind::Method, {{VT_BSTR, false, 0}, {VT_VARIANT, true, 0}, {VT_I4, true, -1}}},
    {L"Close", kConnectionClose, MemberKind::Method, {}},
};

// Declared ahead because Connection::Call builds the schema recordset before Recordset is defined.
IDispatch* NewRecordsetOn(std::vector<std::wstring> columns, std::vector<std::vector<FixtureValue>> rows);

// Open succeeds only once, and only when a fixture is loaded and has no open failure. Every other
// member, Close included, fails with ObjectClosed until then.
class Connection final : public DispatchObject {
public:
    Connection() : DispatchObject(L"Connection", kConnectionMembers) {}
    bool IsOpen() const { return open_; }

protected:
    std::optional<Failure> Call(DISPID id, Arguments& arguments, VARIANT& result) override {
        constexpr const wchar_t* source = L"ADODB.Connection";
        if (id == kConnectionOpen) {
            if (open_) return ObjectOpen(source);
            const Fixture* fixture = TheFixture();
            if (!fixture) return ProviderNotFound(source);
            // With openEchoes, the failure text ends with the connection string in brackets, so a
            // test can check which string the caller passed.
            if (fixture->openFailure && fixture->openEchoes) {
                return ProviderFailure(*fixture->openFailure + L" [" + arguments.Text(0) + L"]");
            }
            if (fixture->openFailure) return ProviderFailure(*fixture->openFailure);
            open_ = true;
            return std::nullopt;
        }
        if (!open_) return ObjectClosed(source);
        switch (id) {
        case kOpenSchema: {
            // Only the tables schema is answered. The result has one open row per fixture table,
            // with a null catalog and schema and the type TABLE.
            if (arguments.Number(0) != kSchemaTables) return NotCapable(source);
            std::vector<std::vector<FixtureValue>> rows;
            for (const std::wstring& table : TheFixture()->tables) {
                rows.push_back({{VT_NULL, L""}, {VT_NULL, L""}, {VT_BSTR, table}, {VT_BSTR, L"TABLE"}});
            }
            result = Object(NewRecordsetOn({L"TABLE_CATALOG", L"TABLE_SCHEMA", L"TABLE_NAME", L"TABLE_TYPE"}, std::move(rows)));
            return std::nullopt;
        }
        case kExecute: {
            const auto& failures = TheFixture()->executeFailures;
            // The command text must match a key of executeFailures exactly; a match fails with
            // that key's text.
            if (const auto found = failures.find(arguments.Text(0)); found != failures.end()) {
                return ProviderFailure(found->second);
            }
            // The recordset returned has never been opened, so BOF, EOF, MoveNext and Close on it
            // fail with ObjectClosed, and its Fields finds no column.
            result = Object(NewRecordset());  // a statement that returns no rows: a closed recordset
            return std::nullopt;
        }
        default:  // kConnectionClose
            open_ = false;
            return std::nullopt;
        }
    }

private:
    bool open_ = false;
};

// Field and Fields ------------------------------------------------------------------------

const std::vector<Member> kFieldMembers = {{L"Value", DISPID_VALUE, MemberKind::PropertyGet, {}}};

class Field final : public DispatchObject {
public:
    Field(std::shared_ptr<Rows> rows, std::size_t column)
        : DispatchObject(L"Field", kFieldMembers), rows_(std::move(rows)), column_(column) {}

protected:
    // The value is looked up at each call rather than when the Field is made, so one Field
    // obtained before MoveNext gives the next row's value after it. A column past the end of a
    // short row reads as NULL.
    std::optional<Failure> Call(DISPID, Arguments&, VARIANT& result) override {
        if (!rows_->open) return ObjectClosed(L"ADODB.Field");
        if (rows_->AtEnd()) return NoCurrentRecord(L"ADODB.Field");
        const std::vector<FixtureValue>& row = rows_->rows[rows_->position];
        result = column_ < row.size() ? ToVariant(row[column_]) : ToVariant({VT_NULL, L""});
        return std::nullopt;
    }

private:
    std::shared_ptr<Rows> rows_;
    std::size_t column_;
};

const std::vector<Member> kFieldsMembers = {
    // Item(Index) As Field: a column's name in any case, or its ordinal
    {L"Item", DISPID_VALUE, MemberKind::PropertyGet, {{VT_VARIANT, false, 0}}},
};

class Fields final : public DispatchObject {
public:
    explicit Fields(std::shared_ptr<Rows> rows) : DispatchObject(L"Fields", kFieldsMembers), rows_(std::move(rows)) {}

protected:
    std::optional<Failure> Call(DISPID, Arguments& arguments, VARIANT& result) override {
        // A closed recordset exposes no columns, so every lookup then fails with ItemNotFound.
        const std::vector<std::wstring>& columns = rows_->open ? rows_->columns : std::vector<std::wstring>{};
        std::optional<std::size_t> column;
        if (arguments[0].vt == VT_BSTR) {
            const std::wstring name = arguments.Text(0);
            // Names compare without regard to case, and the loop does not stop at a match, so with
            // two columns of the same name the later one is returned.
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (lstrcmpiW(columns[i].c_str(), name.c_str()) == 0) column = i;
            }
        } else {
            VARIANT ordinal;
            VariantInit(&ordinal);
            // Any argument that is not a BSTR is converted to a 4-byte integer. With three
            // columns, ordinals 0 to 2 are found, while 3 or -1 fails with ItemNotFound.
            if (SUCCEEDED(VariantChangeType(&ordinal, &arguments[0], 0, VT_I4)) && ordinal.lVal >= 0 &&
                static_cast<std::size_t>(ordinal.lVal) < columns.size()) {
                column = static_cast<std::size_t>(ordinal.lVal);
            }
        }
        if (!column) return ItemNotFound(L"ADODB.Fields");
        // The new Field shares rows_, so it follows this recordset's position and open state.
        result = Object(new Field(rows_, *column));
        return std::nullopt;
    }

private:
    std::shared_ptr<Rows> rows_;
};

// Recordset -------------------------------------------------------------------------------

enum RecordsetMember : DISPID { kRecordsetOpen = 1, kBOF, kEOF, kFields, kMoveNext, kRecordsetClose };

const std::vector<Member> kRecordsetMembers = {
    // Open([Source], [ActiveConnection], [CursorType = adOpenUnspecified],
    //      [LockType = adLockUnspecified], [Options = -1])
    {L"Open", kRecordsetOpen, MemberKind::Method,
     {{VT_VARIANT, true, 0}, {VT_VARIANT, true, 0}, {VT_I4, true, -1}, {VT_I4, true, -1}, {VT_I4, true, -1}}},
    {L"BOF", kBOF, MemberKind::PropertyGet, {}},
    {L"EOF", kEOF, MemberKind::PropertyGet, {}},
    {L"Fields", kFields, MemberKind::PropertyGet, {}},
    {L"MoveNext", kMoveNext, MemberKind::Method, {}},
    {L"Close", kRecordsetClose, MemberKind::Method, {}},
};

class Recordset final : public DispatchObject {
public:
    // Starts closed with no rows. It is opened either by OpenOn, for schema results, or by the
    // Open member.
    Recordset() : DispatchObject(L"Recordset", kRecordsetMembers), rows_(std::make_shared<Rows>()) {}

    // Reopening replaces the columns and rows and resets position to 0, so nothing is kept from an
    // earlier open.
    void OpenOn(std::vector<std::wstring> columns, std::vector<std::vector<FixtureValue>> rows) {
        *rows_ = Rows{true, std::move(columns), std::move(rows), 0};
    }

protected:
    std::optional<Failure> Call(DISPID id, Arguments& arguments, VARIANT& result) override {
        constexpr const wchar_t* source = L"ADODB.Recordset";
        // Open and Fields are answered even while closed; a Fields obtained then checks the open
        // state again on each lookup.
        if (id == kRecordsetOpen) return Open(arguments);
        if (id == kFields) {
            result = Object(new Fields(rows_));
            return std::nullopt;
        }
        if (!rows_->open) return ObjectClosed(source);
        switch (id) {
        case kBOF:  // forward-only: before the first row only when there is none
            result = Flag(rows_->rows.empty());
            return std::nullopt;
        case kEOF:
            result = Flag(rows_->AtEnd());
            return std::nullopt;
        case kMoveNext:
            // MoveNext at the end fails rather than moving further, which keeps position at most
            // rows.size().
            if (rows_->AtEnd()) return NoCurrentRecord(source);
            ++rows_->position;
            return std::nullopt;
        default:  // kRecordsetClose
            // Close keeps the rows, and only a later open replaces them.
            rows_->open = false;
            return std::nullopt;
        }
    }

private:
    // The checks run in this order: already open, then the ActiveConnection must be an open
    // Connection of this library, the source must be a BSTR, the cursor type must be unspecified
    // or forward-only, and the query text must be a key in the fixture's queries. A key that is
    // missing gives a provider failure naming the query. A scripted failure is returned as given;
    // otherwise the recordset opens on copies of that key's columns and rows.
    std::optional<Failure> Open(Arguments& arguments) {
        constexpr const wchar_t* source = L"ADODB.Recordset";
        if (rows_->open) return ObjectOpen(source);
        const VARIANT& active = arguments[1];
        const DispatchObject* object = active.vt == VT_DISPATCH ? StandinObject(active.pdispVal) : nullptr;
        const auto* connection = dynamic_cast<const Connection*>(object);
        if (!connection || !connection->IsOpen()) return InvalidConnection(source);
        if (arguments[0].vt != VT_BSTR) return NotCapable(source);
        if (arguments.Number(2) != kCursorUnspecified && arguments.Number(2) != kOpenForwardOnly) return NotCapable(source);

        const std::wstring query = arguments.Text(0);
        const auto& queries = TheFixture()->queries;
        const auto found = queries.find(query);
        if (found == queries.end()) return ProviderFailure(L"Consulta sem resposta no roteiro do teste: " + query);
        if (found->second.failure) return ProviderFailure(*found->second.failure);
        OpenOn(found->second.columns, found->second.rows);
        return std::nullopt;
    }

    std::shared_ptr<Rows> rows_;
};

// Returned already open at its first row; only OpenSchema uses it.
IDispatch* NewRecordsetOn(std::vector<std::wstring> columns, std::vector<std::vector<FixtureValue>> rows) {
    auto* recordset = new Recordset;
    recordset->OpenOn(std::move(columns), std::move(rows));
    return recordset;
}

}  // namespace

// NewRecordset gives a closed recordset that the caller opens with Open.
IDispatch* NewConnection() { return new Connection; }
IDispatch* NewRecordset() { return new Recordset; }

}  // namespace ado_standin
