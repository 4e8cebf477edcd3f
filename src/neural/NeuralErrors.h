/*
 * Declares the engine's exception types, each taking over rt::Exception's constructors, and the
 * message texts thrown with them. Texts with a %d or %s placeholder are filled by
 * rt::FormatMessage in the network code before the throw; the others are thrown as they stand.
 */
#pragma once

#include "runtime/Exceptions.h"

// The engine's own error classes; their fixed messages are the engine's texts.
namespace neural {

// Thrown when an input vector or a pattern row is not as wide as the layer it feeds or the Desired
// vector it fills.
class EInOutDimensionError : public rt::Exception {
    using rt::Exception::Exception;
};
// Thrown for a negative neuron count, whether passed to AddLayer or read from a layer entry by
// Init.
class ENeuronCountError : public rt::Exception {
    using rt::Exception::Exception;
};
class ENeuronNotEqualFieldError : public rt::Exception {
    using rt::Exception::Exception;
};
class EBPStopCondition : public rt::Exception {
    using rt::Exception::Exception;
};
class EFieldNormError : public rt::Exception {
    using rt::Exception::Exception;
};

namespace msg {
// Texts without a placeholder are passed straight to an exception constructor.
inline constexpr const char* InputVectorDimension = "Неправильно установлена размерность входного вектора";
inline constexpr const char* OutputVectorDimension = "Неправильно установлена размерность выходного вектора";
inline constexpr const char* InputNeuronsCount = "Неправильно установлено количество входных нейронов";
inline constexpr const char* NeuronCount = "Неправильно указано количество нейронов";
inline constexpr const char* InputFieldsCount = "Неправильно установлено количество входных полей";
inline constexpr const char* OutputFieldsCount = "Неправильно установлено количество выходных полей";
inline constexpr const char* NoStopCondition = "Не задано условие останова процесса обучения";
// The placeholders in these texts take the offending number or expression.
inline constexpr const char* NoNormType = "Не существует типа нормализации %d";
inline constexpr const char* NoFieldType = "Не существует типа поля %d";
inline constexpr const char* WeightIndex = "Неправильно указан номер веса %d";
inline constexpr const char* PatternIndex = "Выход за границы массива примеров %d";
inline constexpr const char* LayerIndex = "Неправильно указан номер слоя %d";
inline constexpr const char* NeuronIndex = "Неправильно указан номер нейрона %d";
inline constexpr const char* NotANumber = "Ошибка, выражение %s невозможно привести к числовому типу";
// Our own additions.
inline constexpr const char* NoPatterns = "Нет примеров для обучения";
inline constexpr const char* NoDataRows = "Файл данных %s не содержит строк с данными";
inline constexpr const char* DescriptionNotSupported = "Чтение описания сети из файла %s не поддерживается";
inline constexpr const char* PlainNeurons = "A network of plain neurons cannot be taught by back-propagation";
inline constexpr const char* NoTestPatterns = "The network has no test patterns to test";
}  // namespace msg

}  // namespace neural
